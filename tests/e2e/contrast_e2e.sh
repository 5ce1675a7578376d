#!/usr/bin/env bash
# The real window's look read from the screen's pixels, by day and by night, at the window's
# default size: the small texts read at 4.5:1 (the start screen's tagline, the level page's hint,
# the answers' keys, shown once a key is used, and the end screen's captions), and so do the
# score panel's score and the end card's question; the level page's name, a large text, at 3:1;
# by night the texts on the cards and panels are in a light ink on a dark surface; the level
# select's page in view is marked by the wide ring of its indicator, at 3:1 against the
# background. With E2E_SHOTS=DIR it leaves there a screenshot of every screen by day and by
# night: the start, the level select, a question, a right answer's marks and a wrong one's, the
# end screen.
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

# With E2E_SHOTS, the screen as $1.png (taken once a check has read the frame it shows).
shot() {
    if [ -n "$shots" ]; then
        import -window root "$shots/$1.png"
    fi
}

# Clicks answer button $1 and, with E2E_SHOTS, takes the screen while its marks show as $2.png.
answer() {
    click_node "Play/Answers/$1"
    if [ -n "$shots" ] && holds_within '.feedback.marks != ["", "", "", ""]' 5; then
        shot "$2"
    fi
}

for look in day night; do
    # By night the texts on a card or panel are a light ink on its dark surface.
    on_card=""
    wait_for ".panels == [\"Start\"] and $(settled_in Start)"
    if [ $look = night ]; then
        click_node Start/ModeButton
        wait_for '.night == true'
        on_card=light
    fi
    expect_readable Start/Tagline $look
    shot "start-$look"

    click_node Start/StartButton
    wait_for ".panels == [\"LevelSelect\"] and $(settled_in LevelSelect)"
    expect_page_marked 0 $look
    # A key in use shows the answers' keys; Right turns to the second page and Left back.
    xdotool key Right
    wait_for '.levelSelect.nowLevel == 1 and .levelSelect.changing == false'
    expect_page_marked 1 $look
    xdotool key Left
    wait_for '.levelSelect.nowLevel == 0 and .levelSelect.changing == false'
    expect_readable LevelSelect/Strip/Page0/Card/Hint $look $on_card
    expect_large_readable LevelSelect/Strip/Page0/Card/Name $look
    shot "level-select-$look"

    tap_level 0
    wait_for '.panels == ["Play"] and .right != ""'
    for i in 0 1 2 3; do
        wait_for "$(settled_in "Play/Answers/$i") and $(shown "Play/Answers/$i/Key")"
    done
    for i in 0 1 2 3; do
        expect_readable "Play/Answers/$i/Key" $look
    done
    expect_readable Play/TimeAndScore/Score $look $on_card
    shot "question-$look"

    answer "$(value .right)" "marks-right-$look"
    wait_for '.score == 1 and .timer.counting == true'
    right=$(value .right)
    wait_for "$(settled_in "Play/Answers/$(((right + 1) % 4))")"
    answer $(((right + 1) % 4)) "marks-wrong-$look"
    wait_for ".panels == [\"End\"] and $(settled_in End)"
    expect_readable End/Card/ScoreCaption $look $on_card
    expect_readable End/Card/BestCaption $look $on_card
    expect_readable End/Card/Question $look $on_card
    shot "end-$look"
    click_node End/HomeButton
done

wait_for ".panels == [\"Start\"] and $(settled_in Start)"
xdotool key Escape
expect_exit 10 "of the key"
echo "contrast_e2e: passed"
