#!/usr/bin/env bash
# The window asleep between the ads' retries (no ad ever fills) must count the time it slept
# before the press that wakes it, not after: in the real window under Xvfb with real X input,
# an ordinary click (down, 60 ms, up) on Easy's Play after 2 s of idle starts the level, and a
# right answer after 6 s of idle on the untimed first question leaves the next question nearly
# all of its 5 s a second later. Then --frames closes a window that sleeps all along, on time.
#
# Usage: wake_e2e.sh SNAPSUM_BINARY   (extra environment, e.g. SDL_RENDER_DRIVER, passes on)
set -euo pipefail

binary=$(realpath "$1")
e2e_name=wake_e2e
e2e_tools=(xvfb-run xdotool jq)
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
export XDG_STATE_HOME="$work/state"

launch_to_start --seed 3
wait_for "$(settled_in Start)"
click_node Start/StartButton
wait_for '.panels == ["LevelSelect"]'
wait_for "$(settled_in LevelSelect)"
xdotool key Left
wait_for '.levelSelect.nowLevel == 0 and .levelSelect.changing == false'

# Asleep for 2 s, then a click as a player makes it: one try, no second chance.
sleep 2
button=LevelSelect/Strip/Page0/Card/Button
rect=$(jq -c --arg p "$button" '.nodes[] | select(.path == $p) | .rect' "$state")
x=$(screen_x "$(jq -n "$rect | .[0] + .[2] / 2")")
y=$(screen_y "$(jq -n "$rect | .[1] + .[3] / 2")")
xdotool mousemove "$x" "$y" mousedown 1 sleep 0.06 mouseup 1
wait_for '.panels == ["Play"] and .level == "easy" and .right != ""' 10

# The first question is untimed: asleep for 6 s on it, then the right answer.
right=$(value .right)
wait_for "$(settled_in "Play/Answers/$right")"
sleep 6
clicked=$(micros)
click_node "Play/Answers/$right"
wait_for '.score == 1 and .timer.counting == true' 10
# One second after the click: 0.65 s of it went to the next question's coming, so about 4.6 s
# are left; counted after the click, the 6 s asleep would have left 2.7 or timed it out.
while [ "$(micros)" -lt $((clicked + 1000000)) ]; do
    sleep 0.01
done
left=$(value .timer.left)
jq -e -n "$left >= 4.3" >/dev/null ||
    fail "1 s after a right answer the next question has $left s left, not at least 4.3"

xdotool key ctrl+q
expect_exit 10 "of Ctrl+Q"

# A window that sleeps all along (nothing moves on the start screen once it has settled, no ad
# fills) closes after --frames display frames of time all the same.
started=$(micros)
"$binary" --seed 3 --data-dir "$work/data" --ad-fill never --frames 120 \
    >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
expect_exit 5 "with --frames 120"
echo "wake_e2e: passed ($(((($(micros) - started)) / 1000)) ms for --frames 120)"
