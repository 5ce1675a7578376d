#!/usr/bin/env bash
# More time in the real window (--more-time): a player who clicks the right answer of the untimed
# first question has a timed question of 15 s, and 4 s of the game's time into it still has 10 s
# or more left (counted from the first state that shows it timed); the game over after a wrong
# answer shows "More time" and stores no best.
#
# Usage: more_time_e2e.sh SNAPSUM_BINARY
set -euo pipefail

binary=$(realpath "$1")
e2e_name=more_time_e2e
e2e_tools=(xvfb-run xdotool jq)
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
export XDG_STATE_HOME="$work/state"

launch_to_start --seed 5 --more-time
[ "$(value .moreTime)" = true ] || fail "--more-time is not in the state"
wait_for "$(settled_in Start)"
click_node Start/StartButton
wait_for ".panels == [\"LevelSelect\"] and $(settled_in LevelSelect)"
tap_level 0
wait_for '.panels == ["Play"] and .right != ""'

right=$(value .right)
wait_for "$(settled_in "Play/Answers/$right")"
click_node "Play/Answers/$right"
wait_for '.score == 1 and .timer.counting == true'
started=$(value .time)
left=$(value .timer.left)
jq -n -e "$left <= 15 and $left > 14" >/dev/null || fail "the timed question began with $left s"

# One reading of the state from 4 s of the game's time into the question on, while it counts.
snapshot="$work/snapshot.json"
deadline=$(($(micros) + 30 * 1000000))
while :; do
    cp "$state" "$snapshot" 2>/dev/null || true
    if jq -e ".time >= $started + 4" "$snapshot" >/dev/null 2>&1; then
        break
    fi
    [ "$(micros)" -lt $deadline ] || fail "the game's clock did not reach 4 s into the question"
    sleep 0.05
done
# A state read later than 4 s in (a busy machine) is given back the time it came late by.
jq -e ".timer.counting == true and .timer.left + (.time - $started - 4) >= 10" "$snapshot" \
    >/dev/null || fail "4 s into the question: $(jq -c '{time, timer}' "$snapshot"), not 10 s or more left"
echo "$e2e_name: $(jq -c '{time, timer}' "$snapshot") with the question timed from $started"

right=$(value .right)
wrong=$(((right + 1) % 4))
wait_for "$(settled_in "Play/Answers/$wrong")"
click_node "Play/Answers/$wrong"
wait_for ".panels == [\"End\"] and $(settled_in End)"
wait_for "$(shown End/Card/MoreTime)"
[ "$(value '.store["Best Score"] // "none"')" = none ] || fail "a game with more time stored a best"
[ "$(value .announce)" = "Game over: score 1, best 1, with more time" ] ||
    fail "the game over was announced as '$(value .announce)'"

click_node End/HomeButton
wait_for ".panels == [\"Start\"] and $(settled_in Start)"
xdotool key Escape
expect_exit 10 "of the key"
echo "$e2e_name: passed"
