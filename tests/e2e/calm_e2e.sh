#!/usr/bin/env bash
# Reduced motion in the real window (--reduced-motion): a Right on the level select turns the page
# as a cross-fade. A screenshot taken while the strip is known to be between its two resting
# places shows no card between them: along a row through the card, the screen is the background
# wherever no card rests and card wherever one does. With E2E_SHOTS=DIR it leaves the screenshot
# there as calm-slide.png.
#
# Usage: calm_e2e.sh SNAPSUM_BINARY
set -euo pipefail

binary=$(realpath "$1")
e2e_name=calm_e2e
e2e_tools=(xvfb-run xdotool import convert jq awk)
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
shots=${E2E_SHOTS:-}

export XDG_STATE_HOME="$work/state"
launch_to_start --seed 11 --reduced-motion

click_node Start/StartButton
wait_for ".panels == [\"LevelSelect\"] and $(settled_in LevelSelect)"

# The strip rests at 1620 on page 0 and at 540 on page 1; a card, 820 wide, rests in view from
# x = 130 to 950. The row runs through the card between the hint and the level button.
row_y=1090
card_left=130
card_right=950
moving='(.levelSelect.changing == true and .levelSelect.strip[0] < 1620 and .levelSelect.strip[0] > 540)'
landed='(.levelSelect.nowLevel == 1 and .levelSelect.changing == false)'
read -r r g b < <(jq -r '.nodes[] | select(.path == "Background") | .colour[0:3] | @tsv' "$state")
background=$(printf '#%02X%02X%02X' "$r" "$g" "$b")

# Takes the screen mid-slide into $work/shot.png. The state is written just before its frame is
# drawn: once two frames in a row have shown the strip between its places, every frame drawn
# from the first of them on is mid-slide, and so is the screenshot as long as the state read
# after it still shows the slide under way. A slide that lands first (a busy machine) is undone
# by a Left and tried again.
mid_slide_shot() {
    local attempt first
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        wait_for '.levelSelect.nowLevel == 0 and .levelSelect.changing == false'
        xdotool key Right
        wait_for "$moving or $landed"
        if jq -e "$moving" "$state" >/dev/null; then
            first=$(value .time)
            wait_for "(.time > $first) and ($moving or $landed)"
            if jq -e "$moving" "$state" >/dev/null &&
                import -window root "$work/shot.png" && cp "$state" "$work/after.json" &&
                jq -e "$moving" "$work/after.json" >/dev/null; then
                echo "$e2e_name: screenshot mid-slide on try $attempt, of a frame with the strip at" \
                    "$(jq '.levelSelect.strip[0]' "$work/after.json") or before it"
                return 0
            fi
        fi
        echo "$e2e_name: the slide landed before its screenshot; trying again" >&2
        wait_for "$landed"
        xdotool key Left
    done
    fail "ten slides all landed before a screenshot could be taken mid-slide"
}

mid_slide_shot
[ -n "$shots" ] && cp "$work/shot.png" "$shots/calm-slide.png"

# Each pixel of the row: "x #RRGGBB".
y=$(screen_y $row_y)
convert "$work/shot.png" -crop "100000x1+0+$y" +repage -depth 8 txt:- |
    awk -F'[ ,:]+' '/^#/ { next } { for (f = 1; f <= NF; f++) if ($f ~ /^#[0-9A-Fa-f]+$/ && length($f) == 7) { print $1, toupper($f); break } }' \
    >"$work/row.txt"
[ "$(wc -l <"$work/row.txt")" -ge "$(screen_x 1080)" ] || fail "could not read the row of pixels at screen y $y"
# Two screen pixels either side of each of the card's edges are left out: its outline and the
# edge's smoothing.
left=$(screen_x $card_left)
right=$(screen_x $card_right)
wrong=$(awk -v l="$left" -v r="$right" -v ox="$(screen_x 0)" -v ex="$(screen_x 1080)" -v g="$background" '
    $1 < ox || $1 >= ex { next }
    ($1 < l - 2 || $1 > r + 2) && $2 != g { print "card at x " $1 " (" $2 ")"; n++ }
    ($1 > l + 2 && $1 < r - 2) && $2 == g { print "no card at x " $1; n++ }
    n >= 5 { exit }' "$work/row.txt")
[ -z "$wrong" ] || fail "mid-slide, a card is drawn between its resting places (background $background, card from screen x $left to $right): $(echo "$wrong" | tr '\n' ';')"

wait_for "$landed"
echo "calm_e2e: passed"
