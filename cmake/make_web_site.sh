#!/usr/bin/env bash
# Makes the web site from the built game and the page's files: the page, the game's module, the
# fonts subset to the characters the game draws, the icons, the manifest, a service worker that
# caches every file the game needs under a name made from their hash (and holds the page itself
# and each other file's hash), and gzip and brotli copies of every file that compresses. What a
# first load fetches is made small: the scripts minified (esbuild), the fonts without their MATH
# table, the icons' PNG recompressed (zopflipng) and the gzip copies made by zopfli. The script
# player (snapsum_script.*) is there for tests and bug reports, fetched only when a script is
# played, and not kept for offline play.
#   make_web_site.sh OUT PAGE_DIR GAME_JS SCRIPT_JS FONT_CHARS_JS NODE PYFTSUBSET DEJAVU_DIR ICON_SVG
set -euo pipefail
out=$1 page=$2 game=$3 script=$4 chars=$5 node=$6 pyftsubset=$7 dejavu=$8 icon=$9

rm -rf "$out"
mkdir -p "$out/fonts" "$out/icons"
cp "$page/index.html" "$page/manifest.webmanifest" "$out/"
cp "${game%.js}.wasm" "$out/"
for js in "$game" "$page/page.js"; do
    esbuild --log-level=warning --target=es2020 --minify <"$js" >"$out/$(basename "$js")"
done

text=$(mktemp)
trap 'rm -f "$text" "$text.png"' EXIT
"$node" --no-experimental-fetch "$chars" >"$text"
for face in DejaVuSans:dejavu-sans DejaVuSans-Bold:dejavu-sans-bold; do
    # Without the MATH table, which only typesets formulas, nor GSUB, which holds no feature for
    # these characters once ligatures are left out (kerning is in GPOS).
    "$pyftsubset" "$dejavu/${face%%:*}.ttf" --text-file="$text" --flavor=woff2 --no-hinting \
        --layout-features-=liga --drop-tables+=MATH,GSUB \
        --output-file="$out/fonts/${face#*:}.woff2" 2>/dev/null
done

for size in 192 512; do
    rsvg-convert -w "$size" -h "$size" "$icon" -o "$text.png"
    zopflipng -y -m "$text.png" "$out/icons/icon-$size.png" >/dev/null
done
cp "$icon" "$out/icons/icon.svg"

# The page's icon is in the page itself, so the page fetches no file of its own but those it
# fetches with fetch() (index.html): the service worker's install can take each of them. The
# page's own script and style are minified as the other scripts are.
"$node" --no-experimental-fetch -e '
const fs = require("fs");
const {execFileSync} = require("child_process");
const [page, icon] = process.argv.slice(1);
// Percent-encoded only where a URL in a quoted attribute needs it, its own quotes single.
const svg = "data:image/svg+xml," + fs.readFileSync(icon, "utf8").trim().replace(/>\s+</g, "><")
    .replace(/"/g, "\x27")
    .replace(/[%#<>]/g, (c) => "%" + c.charCodeAt(0).toString(16).toUpperCase());
let html = fs.readFileSync(page, "utf8");
if (!html.includes("href=\"icons/icon.svg\"")) {
  throw new Error(page + " has no icons/icon.svg link");
}
html = html.replace("href=\"icons/icon.svg\"", "href=\"" + svg + "\"");
const minified = (code, ...how) => execFileSync("esbuild", ["--log-level=warning", ...how],
                                               {input: code}).toString().trim();
for (const [tag, how] of [["script", ["--target=es2020", "--minify"]],
                          ["style", ["--loader=css", "--minify"]]]) {
  const open = "<" + tag + ">";
  const close = "</" + tag + ">";
  const from = html.indexOf(open);
  const to = html.indexOf(close, from);
  if (from < 0 || to < 0) {
    throw new Error(page + " has no " + tag);
  }
  html = html.slice(0, from + open.length) + minified(html.slice(from + open.length, to), ...how) +
         html.slice(to);
}
fs.writeFileSync(page, html);
' "$out/index.html" "$out/icons/icon.svg"

# Every file but the worker itself and the script player, each with its SHA-256, the start page
# as the folder: the worker holds the page itself (it is small) and checks every other file it
# keeps against its hash, so that it never keeps a file of another build than its own.
files=$(cd "$out" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
version=$(cd "$out" && sha256sum $files | sha256sum | cut -c1-16)
sums=$(cd "$out" && sha256sum $files)
cp "$script" "${script%.js}.wasm" "$out/"

"$node" --no-experimental-fetch -e '
const fs = require("fs");
const [template, out, version, sums, page] = process.argv.slice(1);
const files = {};
for (const line of sums.trim().split("\n")) {
  const [hash, file] = line.split(/\s+\*?/);
  if (file !== "index.html") files[file] = hash.slice(0, 16);
}
const text = fs.readFileSync(template, "utf8")
    .replace("@VERSION@", () => version)
    .replace("@FILES@", () => JSON.stringify(files, null, 2))
    .replace("@PAGE@", () => JSON.stringify(fs.readFileSync(page, "utf8")));
fs.writeFileSync(out, text);
' "$page/service_worker.js.in" "$out/service_worker.js.full" "$version" "$sums" "$out/index.html"
esbuild --log-level=warning --target=es2020 --minify <"$out/service_worker.js.full" \
    >"$out/service_worker.js"
rm "$out/service_worker.js.full"

find "$out" -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.webmanifest' \
    -o -name '*.svg' \) -print0 | while IFS= read -r -d '' f; do
    zopfli --gzip -c "$f" >"$f.gz"
    brotli -q 11 -k -f "$f"
done
