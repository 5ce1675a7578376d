#!/usr/bin/env bash
# A player's quit is never a failure: 50 launches of the real window under Xvfb, beside busy loops
# pinned to every CPU but one, each closed by Ctrl+Q, by Escape on the start screen, by the
# window's close button (the WM_DELETE_WINDOW message a window manager sends), by SIGHUP, SIGTERM
# and SIGINT in turn, must each exit with status 0 and nothing on standard error. The signals come
# as soon as the window shows; the key and the close button once the window sleeps on the start
# screen, so that they come in the middle of its wait for events. The launches run in two lanes at
# once, each in a private Xvfb of its own, one launch after another.
#
# Usage: quit_e2e.sh SNAPSUM_BINARY   (extra environment, e.g. SDL_RENDER_DRIVER, passes on)
# E2E_QUIT_LAUNCHES=N and E2E_QUIT_LANES=N change the 50 and the 2.
set -euo pipefail

binary=$(realpath "$1")
launches=${E2E_QUIT_LAUNCHES:-50}
lanes=${E2E_QUIT_LANES:-2}

if [ -z "${E2E_QUIT_LANE:-}" ]; then
    for tool in taskset perl; do
        command -v "$tool" >/dev/null || { echo "quit_e2e: $tool is missing" >&2; exit 1; }
    done
    perl -MX11::Protocol -e 1 2>/dev/null ||
        { echo "quit_e2e: perl's X11::Protocol is missing (libx11-protocol-perl)" >&2; exit 1; }
    # The CPUs this may run on, one a line; the busy loops take all but the first.
    cpus=()
    IFS=, read -r -a ranges <<<"$(taskset -pc $$ | sed 's/.*: //')"
    for range in "${ranges[@]}"; do
        for ((cpu = ${range%-*}; cpu <= ${range#*-}; cpu++)); do
            cpus+=("$cpu")
        done
    done
    busy=()
    lane_pids=()
    out=$(mktemp -d)
    stop() {
        kill "${busy[@]}" "${lane_pids[@]}" 2>/dev/null || true
        wait 2>/dev/null || true
        rm -rf "$out"
    }
    trap stop EXIT
    for cpu in "${cpus[@]:1}"; do
        taskset -c "$cpu" sh -c 'while :; do :; done' &
        busy+=($!)
    done
    started=$SECONDS
    for ((lane = 0; lane < lanes; lane++)); do
        E2E_QUIT_LANE=$lane "$0" "$binary" >"$out/$lane" 2>&1 &
        lane_pids+=($!)
    done
    failed=0
    for ((lane = 0; lane < lanes; lane++)); do
        wait "${lane_pids[$lane]}" || failed=1
        cat "$out/$lane"
    done
    lane_pids=()
    [ $failed -eq 0 ] || exit 1
    echo "quit_e2e: passed ($launches launches in $lanes lanes beside ${#busy[@]} busy loops," \
        "$((SECONDS - started)) s)"
    exit 0
fi

# --- One lane: its share of the launches, in its own Xvfb ---
e2e_name="quit_e2e lane $E2E_QUIT_LANE"
e2e_tools=(xvfb-run xdotool jq perl)
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
export XDG_STATE_HOME="$work/state"
# Leaks are the other window tests' business; LeakSanitizer's report at exit would fill standard
# error here.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Replayed draws rather than a seed: no seed line, so standard error is empty unless something
# went wrong.
printf '0 0 0 0 0 0 0 0\n' >"$work/draws"

# Waits for the jq expression on the state and for the game's window to be viewable, and sets
# window to the window's id.
wait_for_window() {
    local deadline=$(($(micros) + 30 * 1000000))
    while :; do
        if [ -f "$state" ] && jq -e "$1" "$state" >/dev/null 2>&1; then
            window=$( (xdotool search --onlyvisible --name '^Snapsum$' 2>/dev/null || true) | head -n 1)
            [ -n "$window" ] && return 0
        fi
        if ! kill -0 "$game_pid" 2>/dev/null; then
            expect_exit 0 "before it showed"
            fail "the game exited before its window showed"
        fi
        [ "$(micros)" -lt $deadline ] || stalled "no Snapsum window within 30 s (waiting for $1)"
        sleep 0.02
    done
}

# Waits for the game's main thread to sleep: not run at all between two looks 0.25 s apart.
wait_asleep() {
    local first second deadline=$(($(micros) + 30 * 1000000))
    while :; do
        first=$(cut -d ' ' -f 3 "/proc/$game_pid/task/$game_pid/schedstat" 2>/dev/null || true)
        sleep 0.25
        second=$(cut -d ' ' -f 3 "/proc/$game_pid/task/$game_pid/schedstat" 2>/dev/null || true)
        [ -z "$first" ] || [ "$first" != "$second" ] || return 0
        [ "$(micros)" -lt $deadline ] || stalled "the window did not fall asleep within 30 s"
    done
}

# What a window manager sends when the close button is pressed.
press_close_button() {
    perl -MX11::Protocol -e '
        my ($x, $window) = (X11::Protocol->new, $ARGV[0]);
        my $data = pack("L5", $x->atom("WM_DELETE_WINDOW"), 0, 0, 0, 0);
        $x->SendEvent($window, 0, 0, $x->pack_event(name => "ClientMessage", window => $window,
            type => $x->atom("WM_PROTOCOLS"), format => 32, data => $data));
        $x->GetInputFocus;' "$1"
}

shown='(.time > 0 and .panels == ["Start"])'
# The start-up overlay gone and the start screen settled: the window sleeps until an event.
asleep="($shown and ([.nodes[] | select(.path == \"StartupOverlay\") | .active] == [false]) and
    $(settled_in Start))"
ways=(ctrl+q Escape close HUP TERM INT)
for ((launch = E2E_QUIT_LANE, turn = 0; launch < launches; launch += lanes, turn++)); do
    way=${ways[$(((E2E_QUIT_LANE + turn) % ${#ways[@]}))]}
    what="launch $((launch + 1)) of $launches, closed by $way,"
    rm -f "$state"
    # A command put in the background by a script starts with SIGINT ignored; a player's Ctrl+C
    # in a terminal finds it at its default.
    env --default-signal=INT "$binary" --draws "$work/draws" --data-dir "$work/data" \
        --state-file "$state" --ad-fill never >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    case $way in
        HUP | TERM | INT) wait_for_window "$shown" ;;
        *)
            wait_for_window "$asleep"
            wait_asleep
            ;;
    esac
    case $way in
        ctrl+q | Escape) xdotool key "$way" ;;
        close) press_close_button "$window" ;;
        *) kill -"$way" "$game_pid" ;;
    esac
    deadline=$(($(micros) + 20 * 1000000))
    while kill -0 "$game_pid" 2>/dev/null; do
        [ "$(micros)" -lt $deadline ] || stalled "$what did not exit within 20 s"
        sleep 0.05
    done
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
    [ $status -eq 0 ] || fail "$what exited with status $status"
    [ ! -s "$work/game.err" ] || fail "$what wrote on standard error"
done
echo "$e2e_name: $turn launches passed"
