#!/usr/bin/env bash
# The small texts of the real window read at 4.5:1 from the screen's pixels, by day and by night,
# at the window's default size: the start screen's tagline, the level page's hint, the answers'
# keys (shown once a key is used), the end screen's captions. With E2E_SHOTS=DIR it leaves
# screenshots there of a right answer's marks and a wrong one's, by day and by night.
#
# Usage: contrast_e2e.sh SNAPSUM_BINARY
set -euo pipefail

binary=$(realpath "$1")
e2e_name=contrast_e2e
e2e_tools=(xvfb-run xdotool import jq awk)
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
shots=${E2E_SHOTS:-}

export XDG_STATE_HOME="$work/state"
launch_to_start --seed 11

# Clicks answer button $1 and, with E2E_SHOTS, takes the screen while its marks show as $2.png.
answer() {
    click_node "Play/Answers/$1"
    if [ -n "$shots" ] && holds_within '.feedback.marks != ["", "", "", ""]' 5; then
        import -window root "$shots/$2.png"
    fi
}

for look in day night; do
    wait_for ".panels == [\"Start\"] and $(settled_in Start)"
    if [ $look = night ]; then
        click_node Start/ModeButton
        wait_for '.night == true'
    fi
    expect_readable Start/Tagline $look

    click_node Start/StartButton
    wait_for ".panels == [\"LevelSelect\"] and $(settled_in LevelSelect)"
    # A key in use shows the answers' keys; on the first page this swipe turns no page.
    xdotool key Left
    wait_for '.levelSelect.nowLevel == 0 and .levelSelect.changing == false'
    expect_readable LevelSelect/Strip/Page0/Card/Hint $look

    tap_level 0
    wait_for '.panels == ["Play"] and .right != ""'
    for i in 0 1 2 3; do
        wait_for "$(settled_in "Play/Answers/$i") and $(shown "Play/Answers/$i/Key")"
    done
    for i in 0 1 2 3; do
        expect_readable "Play/Answers/$i/Key" $look
    done

    answer "$(value .right)" "marks-right-$look"
    wait_for '.score == 1 and .timer.counting == true'
    right=$(value .right)
    wait_for "$(settled_in "Play/Answers/$(((right + 1) % 4))")"
    answer $(((right + 1) % 4)) "marks-wrong-$look"
    wait_for ".panels == [\"End\"] and $(settled_in End)"
    expect_readable End/Card/ScoreCaption $look
    expect_readable End/Card/BestCaption $look
    click_node End/HomeButton
done

wait_for ".panels == [\"Start\"] and $(settled_in Start)"
xdotool key Escape
expect_exit 10 "of the key"
echo "contrast_e2e: passed"
