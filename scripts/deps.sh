#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, and only those that are missing.
# Quick when everything is there: it asks dpkg, not the network.
set -euo pipefail

# librsvg2-bin and netpbm draw the window's icon from packaging/snapsum.svg as the game is
# built (rsvg-convert, pngtopam); the web page's icons come from the same picture.
packages=(
    cmake ninja-build g++ clang-14 pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libcli11-dev libfontconfig-dev
    libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
    librsvg2-bin netpbm
)
if [ "${1:-}" = "--test" ]; then
    # libclang-rt-14-dev holds libFuzzer and clang's sanitizer runtimes, for the fuzz preset;
    # strace kills the game on each system call of a save in the store's kill tests; python3
    # and taskset (util-linux) run bench/run; xprop (x11-utils) reads the window's icon in the
    # window's end-to-end test; gdb shows where a stalled window's threads stand when a wait of
    # those tests runs out; perl's X11::Protocol presses the window's close button as a window
    # manager does in the quitting test.
    packages+=(xvfb xauth xdotool imagemagick jq libclang-rt-14-dev strace python3 util-linux
               x11-utils gdb libx11-protocol-perl)
    # The web page: Emscripten, the font subset, the minified scripts (esbuild), the recompressed
    # icons and gzip copies (zopfli's zopflipng and zopfli) and the brotli copies, and the
    # browsers the page's tests drive (chromium; Firefox ESR and WebKitGTK's WebDriver, run under
    # Xvfb).
    packages+=(emscripten fonttools python3-brotli brotli esbuild zopfli chromium firefox-esr
               webkit2gtk-driver)
    # node usually comes with its own npm here, and Debian's npm conflicts with that node: only
    # what is missing comes from apt.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}" >&2
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The browser tests' drivers, playwright-core and puppeteer-core, from the npm registry at the
# versions of the committed package-lock.json.
web="$(dirname "$0")/../tests/web/node_modules"
if [ "${1:-}" = "--test" ] && { [ ! -f "$web/playwright-core/package.json" ] ||
                                [ ! -f "$web/puppeteer-core/package.json" ]; }; then
    npm ci --prefix "$(dirname "$0")/../tests/web" --no-audit --no-fund
fi
