# What the real-window tests share, sourced by each with its own arguments: the tools it needs,
# the run inside a private Xvfb (the script starts again there), a work directory removed once
# the game has exited, failing with the game's state, standard error and log, waiting for the
# state file (a wait that runs out says whether the game still runs and where each of its threads
# stands, or how it ended), the window's geometry and clicks at a node's middle, the screen's
# pixels, and the game's exit. The sourcing script sets e2e_name (the name failures start with) and e2e_tools first,
# and game_pid once it has started the game (launch_to_start sets it).

for tool in "${e2e_tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "$e2e_name: $tool is missing" >&2; exit 1; }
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
    echo "$e2e_name: $*" >&2
    [ -f "$state" ] && jq -c 'del(.nodes)' "$state" >&2 || true
    if [ -z "${err_shown:-}" ] && [ -s "$work/game.err" ]; then
        echo "standard error's last lines:" >&2
        tail -n 20 "$work/game.err" >&2
    fi
    if [ -s "$work/game.out" ]; then
        echo "standard output:" >&2
        head -c 2000 "$work/game.out" >&2
    fi
    # The tests keep the game's log in their work directory (XDG_STATE_HOME), never the user's.
    local log="${XDG_STATE_HOME:-}/snapsum/snapsum.log"
    if [ -n "${XDG_STATE_HOME:-}" ] && [ -s "$log" ]; then
        echo "the log's last lines ($log):" >&2
        tail -n 20 "$log" >&2
    fi
    exit 1
}

# A wait that ran out fails with where the game stood: whether it still runs, and if it does the
# stack of each of its threads, else its exit status and its standard error; then what fail prints
# (the last state, standard error, the log's last lines). gdb may take a while to read the game's
# symbols, and is stopped after 60 s.
stalled() {
    echo "$e2e_name: $*" >&2
    if [ -z "$game_pid" ]; then
        echo "$e2e_name: no game was running" >&2
    elif kill -0 "$game_pid" 2>/dev/null; then
        echo "$e2e_name: the game (pid $game_pid) still runs; its threads:" >&2
        if ! command -v gdb >/dev/null; then
            echo "$e2e_name: no stacks: gdb is not installed" >&2
        elif timeout -k 5 60 gdb -p "$game_pid" -batch -nx -ex 'set pagination off' \
            -ex 'thread apply all bt' </dev/null >"$work/gdb.out" 2>&1 &&
            grep -q '^Thread ' "$work/gdb.out"; then
            grep -v '^\[New LWP\|^\[Thread debugging\|^Using host libthread_db' "$work/gdb.out" >&2
        else
            echo "$e2e_name: no stacks: gdb could not attach ($(grep -m 1 -i \
                'ptrace\|permitted\|denied\|error' "$work/gdb.out" || echo "it gave up or ran out of time"))" >&2
        fi
        kill -CONT "$game_pid" 2>/dev/null || true
    else
        local status=0
        wait "$game_pid" || status=$?
        game_pid=""
        echo "$e2e_name: the game has exited, with status $status; its standard error:" >&2
        head -c 8000 "$work/game.err" >&2
        err_shown=1
    fi
    fail "(the wait above ran out)"
}

# The wall clock in microseconds, for deadlines finer than $SECONDS.
micros() {
    local now=$EPOCHREALTIME
    echo $((10#${now//[!0-9]/}))
}

# Whether the jq expression holds within the seconds given.
holds_within() {
    local expression=$1 seconds=$2
    local deadline=$(($(micros) + seconds * 1000000))
    while [ "$(micros)" -lt $deadline ]; do
        if [ -f "$state" ] && jq -e "$expression" "$state" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Polls the state until the jq expression holds.
wait_for() {
    holds_within "$1" "${2:-20}" || stalled "timed out after ${2:-20} s waiting for: $1"
}

value() { jq -r "$1" "$state"; }

# The node at the path has played its "On" animation in to the end.
settled_in() {
    printf '([.nodes[] | select(.path == "%s") | [.on, .animating]] == [[true, false]])' "$1"
}

# The node at the path is there and shown.
shown() {
    printf '([.nodes[] | select(.path == "%s") | .active] == [true])' "$1"
}

# The game's window as xdotool sees it ("WINDOW=... X=... Y=... WIDTH=... HEIGHT=..."), or a
# failure. While SDL starts it creates and destroys a window of its own, and xdotool's walk of
# the window tree then fails on a window gone mid-walk (BadWindow): errors are swallowed here and
# the caller asks again.
read_window() {
    local id
    id=$( (xdotool search --name '^Snapsum$' 2>/dev/null || true) | head -n 1)
    [ -n "$id" ] || return 1
    xdotool getwindowgeometry --shell "$id" 2>/dev/null
}

# Waits for the game's window to be there and stable (the same id and geometry on two reads
# 0.2 s apart), then sets the mapping from canvas units to screen pixels, letterboxed as the game
# does it.
window_geometry() {
    local first second deadline=$(($(micros) + 30 * 1000000))
    while :; do
        if first=$(read_window) && sleep 0.2 && second=$(read_window) &&
            [ "$first" = "$second" ]; then
            break
        fi
        [ "$(micros)" -lt $deadline ] || stalled "no stable Snapsum window within 30 s"
        sleep 0.1
    done
    eval "$first"
    scale=$(jq -n "[$WIDTH / 1080, $HEIGHT / 1920] | min")
    offset_x=$(jq -n "$X + ($WIDTH - 1080 * $scale) / 2")
    offset_y=$(jq -n "$Y + ($HEIGHT - 1920 * $scale) / 2")
}

# Launches $binary with ads that never fill, its store and state file in the work directory and
# the flags given (setting game_pid), and waits for its start screen in a window that has stopped
# moving, with the start-up overlay gone.
launch_to_start() {
    "$binary" --data-dir "$work/data" --state-file "$state" --ad-fill never "$@" \
        >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    wait_for '.panels == ["Start"]'
    window_geometry
    wait_for '([.nodes[] | select(.path == "StartupOverlay") | .active] == [false])'
}

# Screen pixel of a canvas point.
screen_x() { jq -n "$offset_x + $1 * $scale | floor"; }
screen_y() { jq -n "$offset_y + $1 * $scale | floor"; }

click_node() {
    local path=$1 rect
    rect=$(jq -c --arg p "$path" '.nodes[] | select(.path == $p) | .rect' "$state")
    [ -n "$rect" ] || fail "no node $path"
    local x y
    x=$(screen_x "$(jq -n "$rect | .[0] + .[2] / 2")")
    y=$(screen_y "$(jq -n "$rect | .[1] + .[3] / 2")")
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] || fail "$path is off the screen at $rect"
    xdotool mousemove "$x" "$y" click 1
}

# #RRGGBB of the screen at a canvas point.
pixel() {
    import -window root -crop "1x1+$(screen_x "$1")+$(screen_y "$2")" -depth 8 txt:- |
        tail -n 1 | grep -o '#[0-9A-Fa-f]\{6\}' | tr 'a-f' 'A-F'
}

# The frame is drawn just after the state is written: polls the screen until it has caught up.
expect_pixel() {
    local got deadline=$(($(micros) + 10 * 1000000))
    while :; do
        got=$(pixel "$1" "$2")
        [ "$got" = "$3" ] && return 0
        [ "$(micros)" -lt $deadline ] ||
            stalled "pixel at canvas ($1, $2) is $got, expected $3 ($4)"
        sleep 0.1
    done
}

# A short tap on the level button of page $1 plays its level. A tap counts only when released
# within 0.15 s of frame time; on a machine so busy that one frame outlasts that, the press reads
# as held and picks nothing, as the game means it to. A player would tap again, and so does the
# test. A held press has run at least 0.15 s of frames since the tap (the frame of the press
# lasts that long), which tells it from a tap the game has yet to see; a tap taken late meanwhile
# makes the next one harmless (the level is chosen, or it lands between the answer buttons).
tap_level() {
    local page=$1 attempt before
    local taken='(.panels != ["LevelSelect"] or ([.nodes[] | select(.path == "LevelSelect") | .on] == [false]))'
    for attempt in 1 2 3; do
        before=$(value .time)
        click_node "LevelSelect/Strip/Page$page/Card/Button"
        wait_for "$taken or .time > $before + 0.14"
        if jq -e "$taken" "$state" >/dev/null; then
            return 0
        fi
        [ $attempt -lt 3 ] || fail "three taps on the level of page $page all read as long presses"
        echo "$e2e_name: the level tap read as a long press; tapping again" >&2
    done
}

# WCAG's relative luminance of #RRGGBB and the contrast ratio of two, for awk programs.
awk_contrast='
    function digit(hex, at) { return index("0123456789ABCDEF", substr(hex, at, 1)) - 1 }
    function byte(hex, at) { return 16 * digit(hex, at) + digit(hex, at + 1) }
    function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
    function lum(hex) { return 0.2126 * lin(byte(hex, 2)) + 0.7152 * lin(byte(hex, 4)) + 0.0722 * lin(byte(hex, 6)) }
    function ratio(a, b,   la, lb) {
        la = lum(a); lb = lum(b)
        return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05)
    }'

# The contrast of the text at the path as the screen shows it: in the pixels of its box and 2
# pixels around it, the pixel of the box that stands out most from the commonest pixel there
# (the ground the text is drawn on). Prints the ratio, the ink, the ground, and "light" when the
# ink is the lighter of the two ("dark" otherwise).
drawn_contrast() {
    local rect x0 y0 x1 y1
    rect=$(jq -c --arg p "$1" '.nodes[] | select(.path == $p) | .rect' "$state")
    [ -n "$rect" ] || fail "no node $1"
    x0=$(($(screen_x "$(jq -n "$rect | .[0]")") - 2))
    y0=$(($(screen_y "$(jq -n "$rect | .[1]")") - 2))
    x1=$(($(screen_x "$(jq -n "$rect | .[0] + .[2]")") + 2))
    y1=$(($(screen_y "$(jq -n "$rect | .[1] + .[3]")") + 2))
    import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" -depth 8 txt:- |
        awk -v w=$((x1 - x0)) -v h=$((y1 - y0)) -v m=2 "$awk_contrast"'
            /^#/ { next }
            {
                split($1, at, "[,:]")
                for (f = 2; f <= NF && substr($f, 1, 1) != "#"; f++) {}
                hex = toupper(substr($f, 1, 7))
                count[hex]++
                if (at[1] >= m && at[2] >= m && at[1] < w - m && at[2] < h - m) inbox[hex] = 1
            }
            END {
                for (hex in count) if (count[hex] > most) { most = count[hex]; ground = hex }
                ink = ground; best = 1
                for (hex in inbox) if (ratio(hex, ground) > best) { best = ratio(hex, ground); ink = hex }
                printf "%.2f %s %s %s\n", best, ink, ground, (lum(ink) > lum(ground) ? "light" : "dark")
            }'
}

# The text at the path reads at $1:1 or more from the screen's pixels; with a fourth argument
# `light`, in an ink lighter than its ground (light ink on a dark surface). The frame is drawn
# just after the state is written, so the pixels are read again for a while before this fails.
expect_contrast() {
    local needed=$1 path=$2 what=$3 ink=${4:-} ratio colours shade
    local deadline=$(($(micros) + 10 * 1000000))
    while :; do
        read -r ratio colours shade <<<"$(drawn_contrast "$path" | awk '{ print $1, $2 "," $3, $4 }')"
        if awk -v r="$ratio" -v n="$needed" 'BEGIN { exit !(r >= n) }' &&
            { [ -z "$ink" ] || [ "$shade" = "$ink" ]; }; then
            echo "$e2e_name: $what $path: $colours (ink, ground) at $ratio:1"
            return 0
        fi
        [ "$(micros)" -lt $deadline ] ||
            stalled "$path reads at $ratio:1 in $shade ink (ink and ground $colours) by $what; needs $needed:1${ink:+ in $ink ink}"
        sleep 0.1
    done
}

# A text at 4.5:1, and a large one at 3:1: PATH LOOK [light].
expect_readable() { expect_contrast 4.5 "$@"; }
expect_large_readable() { expect_contrast 3 "$@"; }

# How many pixels of the middle row across the image at the path are in its outline's colour,
# and the contrast of that colour with the commonest of the 3 pixels either side of the image
# (the ground it is drawn on): "COUNT RATIO OUTLINE GROUND".
drawn_ring() {
    local path=$1 rect outline x0 x1 y
    rect=$(jq -c --arg p "$path" '.nodes[] | select(.path == $p) | .rect' "$state")
    # shellcheck disable=SC2046
    outline=$(printf '#%02X%02X%02X' $(jq -r --arg p "$path" \
        '.nodes[] | select(.path == $p) | .outline[0:3] | map(tostring) | join(" ")' "$state"))
    [ -n "$rect" ] && [ "$outline" != "#000000" ] || fail "no outlined node $path"
    x0=$(($(screen_x "$(jq -n "$rect | .[0]")") - 3))
    x1=$(($(screen_x "$(jq -n "$rect | .[0] + .[2]")") + 3))
    y=$(screen_y "$(jq -n "$rect | .[1] + .[3] / 2")")
    import -window root -crop "$((x1 - x0))x1+$x0+$y" -depth 8 txt:- |
        awk -v ring="$outline" -v w=$((x1 - x0)) -v m=3 "$awk_contrast"'
            /^#/ { next }
            {
                split($1, at, "[,:]")
                for (f = 2; f <= NF && substr($f, 1, 1) != "#"; f++) {}
                hex = toupper(substr($f, 1, 7))
                count[hex]++
                if (at[1] < m || at[1] >= w - m) around[hex]++
            }
            END {
                for (hex in around) if (around[hex] > most) { most = around[hex]; ground = hex }
                printf "%d %.2f %s %s\n", count[ring] + 0, ratio(ring, ground), ring, ground
            }'
}

# The page indicator of page $1 is marked by shape: along its middle row at least twice as many
# pixels are of its ring as along any other indicator's, and the ring reads at 3:1 against the
# background. Polled for a while, as the frame is drawn just after the state is written.
expect_page_marked() {
    local page=$1 what=$2 i got deadline=$(($(micros) + 10 * 1000000))
    local counts ratios
    while :; do
        counts=() ratios=() got=""
        for i in 0 1 2; do
            read -r -a ring <<<"$(drawn_ring "LevelSelect/Indicators/$i")"
            counts+=("${ring[0]}")
            ratios+=("${ring[1]}")
            got+=" indicator $i: ${ring[0]} pixels of ${ring[2]} on ${ring[3]} at ${ring[1]}:1;"
        done
        if awk -v page="$page" -v c="${counts[*]}" -v r="${ratios[*]}" 'BEGIN {
                split(c, count, " "); split(r, ratio, " ")
                for (i = 1; i <= 3; i++) {
                    if (ratio[i] < 3) exit 1
                    if (i != page + 1 && (count[i] < 1 || count[page + 1] < 2 * count[i])) exit 1
                }
            }'; then
            echo "$e2e_name: $what page $page marked:$got"
            return 0
        fi
        [ "$(micros)" -lt $deadline ] || stalled "page $page is not marked by its indicator's ring by $what:$got"
        sleep 0.1
    done
}

# Waits up to the seconds given for the game to exit, which must be with status 0; `why` ends
# the failure "the window did not close within N s ...".
expect_exit() {
    local seconds=$1 why=$2
    local deadline=$(($(micros) + seconds * 1000000))
    while kill -0 "$game_pid" 2>/dev/null; do
        [ "$(micros)" -lt $deadline ] || stalled "the window did not close within $seconds s $why"
        sleep 0.05
    done
    local status=0
    wait "$game_pid" || status=$?
    game_pid=""
    # Status 23 is LeakSanitizer's at exit (LSAN_OPTIONS exitcode=23). The GL driver's own leaks
    # have no module name left to suppress them by once it is unloaded; a leak is the game's when
    # a frame of its stack is in the game's code.
    if [ $status -eq 23 ]; then
        grep -q ' in snapsum::\| in main ' "$work/game.err" && fail "the game leaked memory"
        status=0
    fi
    [ $status -eq 0 ] || fail "the game exited with status $status"
}
