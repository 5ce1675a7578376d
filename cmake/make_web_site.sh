#!/usr/bin/env bash
# Makes the web site from the built game and the page's files: the page, the game's module, the
# fonts subset to the characters the game draws, the icons, the manifest, a service worker that
# caches every file the game needs under a name made from their hash, and gzip and brotli copies
# of every file that compresses. The script player (snapsum_script.*) is there for tests and bug
# reports, fetched only when a script is played, and not kept for offline play.
#   make_web_site.sh OUT PAGE_DIR GAME_JS SCRIPT_JS FONT_CHARS_JS NODE PYFTSUBSET DEJAVU_DIR ICON_SVG
set -euo pipefail
out=$1 page=$2 game=$3 script=$4 chars=$5 node=$6 pyftsubset=$7 dejavu=$8 icon=$9

rm -rf "$out"
mkdir -p "$out/fonts" "$out/icons"
cp "$page/index.html" "$page/page.js" "$page/manifest.webmanifest" "$out/"
cp "$game" "${game%.js}.wasm" "$out/"

text=$(mktemp)
trap 'rm -f "$text"' EXIT
"$node" --no-experimental-fetch "$chars" >"$text"
for face in DejaVuSans:dejavu-sans DejaVuSans-Bold:dejavu-sans-bold; do
    "$pyftsubset" "$dejavu/${face%%:*}.ttf" --text-file="$text" --flavor=woff2 --no-hinting --layout-features-=liga \
        --output-file="$out/fonts/${face#*:}.woff2" 2>/dev/null
done

for size in 192 512; do
    rsvg-convert -w "$size" -h "$size" "$icon" -o "$out/icons/icon-$size.png"
done
cp "$icon" "$out/icons/icon.svg"

# Every file but the worker itself and the script player, the start page as the folder.
files=$(cd "$out" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
version=$(cd "$out" && sha256sum $files | sha256sum | cut -c1-16)
list="'./'"
for f in $files; do
    [ "$f" = index.html ] || list+=", '$f'"
done
cp "$script" "${script%.js}.wasm" "$out/"

sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$page/service_worker.js.in" \
    >"$out/service_worker.js"

find "$out" -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.webmanifest' \
    -o -name '*.svg' \) -print0 | while IFS= read -r -d '' f; do
    gzip -9 -n -k -f "$f"
    brotli -q 11 -k -f "$f"
done
