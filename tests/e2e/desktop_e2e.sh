#!/usr/bin/env bash
# Plays one game in the real window under Xvfb with real X input events: start, mode, level
# select (a swipe and a tap), a right answer, a wrong answer, the game-over interstitial, the end
# screen and home. The outcome is read from the game's own state file; screenshots check the day
# and night backgrounds and the banner strip.
#
# Usage: desktop_e2e.sh SNAPSUM_BINARY   (extra environment, e.g. SDL_RENDER_DRIVER, passes on)
set -euo pipefail

binary=$(realpath "$1")
for tool in xvfb-run xdotool import jq; do
    command -v "$tool" >/dev/null || { echo "desktop_e2e: $tool is missing" >&2; exit 1; }
done

if [ -z "${E2E_INSIDE_X:-}" ]; then
    export E2E_INSIDE_X=1
    exec xvfb-run -a -s '-screen 0 540x960x24' "$0" "$@"
fi

work=$(mktemp -d)
game_pid=""
# The game writes its state file and store as it shuts down, so the work directory is removed only
# once the game has exited; a game that does not stop within 10 s is killed outright.
cleanup() {
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null || true
        local deadline=$((SECONDS + 10))
        while kill -0 "$game_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
            sleep 0.05
        done
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
state="$work/state.json"

fail() {
    echo "desktop_e2e: $*" >&2
    [ -f "$state" ] && jq -c 'del(.nodes)' "$state" >&2 || true
    [ -f "$work/game.err" ] && tail -n 20 "$work/game.err" >&2 || true
    exit 1
}

# Whether the jq expression holds within the seconds given.
holds_within() {
    local expression=$1 seconds=$2
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -lt $deadline ]; do
        if [ -f "$state" ] && jq -e "$expression" "$state" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Polls the state until the jq expression holds.
wait_for() {
    holds_within "$1" "${2:-10}" || fail "timed out waiting for: $1"
}

value() { jq -r "$1" "$state"; }

# The window's mapping from canvas units to screen pixels, letterboxed as the game does it.
window_geometry() {
    local id
    id=$(xdotool search --sync --name '^Snapsum$' | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    scale=$(jq -n "[$WIDTH / 1080, $HEIGHT / 1920] | min")
    offset_x=$(jq -n "$X + ($WIDTH - 1080 * $scale) / 2")
    offset_y=$(jq -n "$Y + ($HEIGHT - 1920 * $scale) / 2")
}

# Screen pixel of a canvas point.
screen_x() { jq -n "$offset_x + $1 * $scale | floor"; }
screen_y() { jq -n "$offset_y + $1 * $scale | floor"; }

click_node() {
    local path=$1 rect
    rect=$(jq -c --arg p "$path" '.nodes[] | select(.path == $p) | .rect' "$state")
    [ -n "$rect" ] || fail "no node $path"
    local cx cy
    cx=$(jq -n "$rect | .[0] + .[2] / 2")
    cy=$(jq -n "$rect | .[1] + .[3] / 2")
    xdotool mousemove "$(screen_x "$cx")" "$(screen_y "$cy")" click 1
}

# #RRGGBB of the screen at a canvas point.
pixel() {
    import -window root -crop "1x1+$(screen_x "$1")+$(screen_y "$2")" -depth 8 txt:- |
        tail -n 1 | grep -o '#[0-9A-Fa-f]\{6\}' | tr 'a-f' 'A-F'
}

# The frame is drawn just after the state is written: give the screen a moment to catch up.
expect_pixel() {
    local got deadline=$((SECONDS + 5))
    while :; do
        got=$(pixel "$1" "$2")
        [ "$got" = "$3" ] && return 0
        [ $SECONDS -lt $deadline ] || fail "pixel at canvas ($1, $2) is $got, expected $3 ($4)"
        sleep 0.1
    done
}

"$binary" --seed 11 --data-dir "$work/data" --state-file "$state" --ad-latency 4.5 \
    2>"$work/game.err" &
game_pid=$!

wait_for '.panels == ["Start"]'
window_geometry

# Day, then night, then day again: the background and the stored mode follow.
wait_for '([.nodes[] | select(.path == "StartupOverlay") | .active] == [false])' 10
expect_pixel 60 1000 '#FFFFFF' 'day background'
click_node Start/ModeButton
wait_for '.night == true and .store.Mode == 0'
expect_pixel 60 1000 '#232833' 'night background'
click_node Start/ModeButton
wait_for '.night == false and .store.Mode == 1'

# The banner loads at 4.5 s and sits in its own strip at the bottom.
wait_for '.ads.bannerShown == true' 10
expect_pixel 80 1900 '#3C4252' 'banner strip'

click_node Start/StartButton
wait_for '.panels == ["LevelSelect"]'
sleep 0.4

# A swipe to the left shows the medium page; a short tap on its button plays it.
xdotool mousemove "$(screen_x 800)" "$(screen_y 900)" mousedown 1
for x in 760 700 620 520 420; do
    sleep 0.03
    xdotool mousemove "$(screen_x $x)" "$(screen_y 900)"
done
xdotool mouseup 1
wait_for '.levelSelect.nowLevel == 1 and .levelSelect.changing == false'
sleep 0.1
# A tap counts only when released within 0.15 s of frame time. On a machine so busy that one
# frame outlasts that, the press reads as held and picks nothing, as the game means it to; a
# player would tap again, and so does the test, once.
click_node LevelSelect/Strip/Page1/Card/Button
if ! holds_within '.panels != ["LevelSelect"]' 3; then
    echo "desktop_e2e: the level tap read as a long press; tapping again" >&2
    click_node LevelSelect/Strip/Page1/Card/Button
fi
wait_for '.panels == ["Play"] and .level == "medium" and .right != ""'
sleep 0.3

# A right answer scores; the next question comes 0.65 s later.
right=$(value .right)
click_node "Play/Answers/$right"
wait_for '.score == 1'
wait_for '.timer.counting == true' 5
sleep 0.3

# A wrong answer ends the game: the end screen, then the game-over interstitial.
right=$(value .right)
click_node "Play/Answers/$(((right + 1) % 4))"
wait_for '.panels == ["End"] and .lose == true and .best == 1'
wait_for '.ads.interstitial == "shown"' 5
sleep 0.1
click_node Interstitial/Close
wait_for '.ads.interstitial != "shown"'
sleep 0.4

click_node End/HomeButton
wait_for '.panels == ["Start"]'

[ "$(value '.store["Best Score"]')" = 1 ] || fail "best score not stored"
grep -q '"Best Score": *1' "$work/data/store.json" || fail "store.json lacks the best score"
echo "desktop_e2e: passed"
