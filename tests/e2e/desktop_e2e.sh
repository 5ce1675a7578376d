#!/usr/bin/env bash
# Plays one game in the real window under Xvfb with real X input events: start, mode, the rate
# button, level select (a swipe and a tap), a right answer, a wrong answer, the game-over
# interstitial, the end screen, home, and a key that closes the window. The outcome is read from
# the game's own state file; screenshots check the day and night backgrounds and the banner
# strip, and the window carries the game's badge as its icon. The game must print nothing on
# standard output and keep its log in its state directory. A second launch, at rest on the start
# screen, is closed by SIGHUP.
#
# Usage: desktop_e2e.sh SNAPSUM_BINARY   (extra environment, e.g. SDL_RENDER_DRIVER, passes on)
# With E2E_KEYBOARD=1 the interstitial is closed with Escape instead of a click, the window with
# Ctrl+Q instead of Escape on the start screen, and the game runs with --verbose.
set -euo pipefail

binary=$(realpath "$1")
e2e_name=desktop_e2e
e2e_tools=(xvfb-run xdotool import jq xprop)
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# The desktop has no handler for the store's own links, so the rate button opens the web page.
# The stand-in for xdg-open records the link and chatters, as a browser may.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-mime"
cat >"$work/bin/xdg-open" <<'STANDIN'
#!/bin/sh
echo "xdg-open chatter on standard output"
echo "xdg-open chatter on standard error" >&2
printf '%s\n' "$@" >"$0.tmp" && mv "$0.tmp" "$0.out"
STANDIN
chmod +x "$work/bin/xdg-mime" "$work/bin/xdg-open"
opened="$work/bin/xdg-open.out"

keyboard=${E2E_KEYBOARD:-}
verbose=()
[ -n "$keyboard" ] && verbose=(--verbose)
export XDG_STATE_HOME="$work/state"
log="$work/state/snapsum/snapsum.log"
PATH="$work/bin:$PATH" "$binary" --seed 11 --data-dir "$work/data" --state-file "$state" \
    --ad-latency 4.5 "${verbose[@]}" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

# Whether the file is there within 10 s.
file_within() {
    local deadline=$(($(micros) + 10 * 1000000))
    while [ ! -e "$1" ]; do
        [ "$(micros)" -lt $deadline ] || return 1
        sleep 0.05
    done
}

wait_for '.panels == ["Start"]'
window_geometry

# --- The window's icon -------------------------------------------------------------------------
# The badge of packaging/snapsum.svg at 64 x 64, as _NET_WM_ICON holds it: the width, the height,
# then a number a pixel (0xAARRGGBB), rows from the top. A corner is clear, and the badge's blue,
# its plus's white and its equals sign's orange are where the picture has them.
icon=""
deadline=$(($(micros) + 10 * 1000000))
while :; do
    icon=$(xprop -id "$WINDOW" -notype -f _NET_WM_ICON 32c _NET_WM_ICON 2>&1 || true)
    [[ "$icon" == "_NET_WM_ICON = 64, 64, "* ]] && break
    [ "$(micros)" -lt $deadline ] || fail "the window has no 64 x 64 icon within 10 s: ${icon:0:100}"
    sleep 0.1
done
read -r -a icon_values <<<"$(tr -d ',' <<<"${icon#*= }")"
[ ${#icon_values[@]} -eq $((2 + 64 * 64)) ] ||
    fail "the window's icon holds ${#icon_values[@]} numbers, not 2 + 64 x 64"
expect_icon_pixel() {
    local got=${icon_values[$((2 + $2 * 64 + $1))]}
    ((got == $3)) || fail "icon pixel ($1, $2) is $(printf '%08X' "$got"), expected $(printf '%08X' "$3") ($4)"
}
expect_icon_pixel 0 0 0x00000000 'a clear corner'
expect_icon_pixel 4 32 0xFF5C7CFA "the badge's blue"
expect_icon_pixel 16 32 0xFFFFFFFF "the plus's white"
expect_icon_pixel 44 26 0xFFFF9F43 "the equals sign's orange"
# --- end of the window's icon ------------------------------------------------------------------

# Day, then night, then day again: the background and the stored mode follow.
wait_for '([.nodes[] | select(.path == "StartupOverlay") | .active] == [false])'
expect_pixel 60 1000 '#FFFFFF' 'day background'
click_node Start/ModeButton
wait_for '.night == true and .store.Mode == 0'
expect_pixel 60 1000 '#232833' 'night background'
click_node Start/ModeButton
wait_for '.night == false and .store.Mode == 1'

# The game records its store link; the desktop opens the same page on the web.
click_node Start/RateButton
wait_for '.url | startswith("market://details?id=")'
package=$(value '.url | ltrimstr("market://details?id=")')
file_within "$opened" || fail "the rate button opened nothing within 10 s"
link=$(cat "$opened")
[[ "$link" == https://*"$package" ]] || fail "the rate button opened '$link', not the web page of $package"

# The banner loads at 4.5 s and sits in its own strip at the bottom.
wait_for '.ads.bannerShown == true'
expect_pixel 80 1900 '#3C4252' 'banner strip'

click_node Start/StartButton
wait_for '.panels == ["LevelSelect"]'
wait_for "$(settled_in LevelSelect)"

# A swipe to the left shows the medium page. The whole gesture is one xdotool command, its
# sleeps the pace of the finger: a gesture still moving once the page has slid (1 s) turns a
# second page, as a player's finger would, so it must not wait on processes starting one by one
# on a busy machine.
swipe=(mousemove "$(screen_x 800)" "$(screen_y 900)" mousedown 1)
for x in 760 700 620 520 420; do
    swipe+=(sleep 0.03 mousemove "$(screen_x $x)" "$(screen_y 900)")
done
xdotool "${swipe[@]}" mouseup 1
wait_for '.levelSelect.nowLevel == 1 and .levelSelect.changing == false'

# A short tap on the medium page's button plays it (tapped again if it read as a long press).
tap_level 1
wait_for '.panels == ["Play"] and .level == "medium" and .right != ""'

# A right answer scores; the next question comes 0.65 s later. An answer button takes a press
# where it is drawn, so each is clicked once it has popped in.
right=$(value .right)
wait_for "$(settled_in "Play/Answers/$right")"
click_node "Play/Answers/$right"
wait_for '.score == 1'
wait_for '.timer.counting == true'

# A wrong answer ends the game: the end screen, then the game-over interstitial.
right=$(value .right)
wrong=$(((right + 1) % 4))
wait_for "$(settled_in "Play/Answers/$wrong")"
click_node "Play/Answers/$wrong"
wait_for '.panels == ["End"] and .lose == true and .best == 1'
wait_for '.ads.interstitial == "shown"'
wait_for "$(shown Interstitial/Close)"
if [ -n "$keyboard" ]; then
    xdotool key Escape
else
    click_node Interstitial/Close
fi
wait_for '.ads.interstitial != "shown"'
wait_for "$(settled_in End)"

click_node End/HomeButton
wait_for '.panels == ["Start"]'
wait_for "$(settled_in Start)"

[ "$(value '.store["Best Score"]')" = 1 ] || fail "best score not stored"
grep -q '"Best Score": *1' "$work/data/store.json" || fail "store.json lacks the best score"

# Escape on the start screen closes the window, as Ctrl+Q does anywhere.
if [ -n "$keyboard" ]; then
    xdotool key ctrl+q
else
    xdotool key Escape
fi
expect_exit 10 "of the key"

# Nothing on standard output; the platform's lines on standard error; the game's log in its file,
# and on standard error only with --verbose.
[ ! -s "$work/game.out" ] || fail "the game wrote on standard output"
grep -qx 'snapsum: questions dealt with --seed 11' "$work/game.err" ||
    fail "standard error lacks the seed line"
[ -f "$log" ] || fail "no log file at $log"
grep -q ' HandleAdLoaded event received$' "$log" || fail "the log file lacks the game's lines"
grep -q ' HandleInterstitialClosed event received$' "$log" || fail "the log file lacks the ad closing"
if [ -n "$keyboard" ]; then
    grep -qx 'HandleAdLoaded event received' "$work/game.err" ||
        fail "--verbose did not put the log on standard error"
elif grep -q 'HandleAd' "$work/game.err"; then
    fail "the log reached standard error without --verbose"
fi
if grep -q 'chatter' "$work/game.err"; then
    fail "xdg-open's chatter reached standard error"
fi

# --- A hang-up closes the window as SIGTERM does ---
# SIGHUP (the terminal or session that started the game went away) ends the game as its close
# button does: status 0, the state file and the store left whole. It is sent once the window is
# at rest, asleep waiting for events.
hang_up_closes_the_window() {
    rm -f "$state"
    "$binary" --seed 11 --data-dir "$work/data" --state-file "$state" --ad-latency 0.5 \
        >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    wait_for '.panels == ["Start"] and .ads.bannerShown == true'
    wait_for "$(settled_in Start)"
    kill -HUP "$game_pid"
    expect_exit 10 "of SIGHUP"
    jq -e '.panels == ["Start"]' "$state" >/dev/null || fail "no whole state file after SIGHUP"
    grep -q '"Best Score": *1' "$work/data/store.json" || fail "store.json lost the best score"
}
hang_up_closes_the_window

echo "desktop_e2e: passed"
