#!/usr/bin/env bash
# Plays one recorded script with `snapsum script` and compares what it prints with its recording,
# byte for byte: NAME.txt is the script (its first line, "# snapsum script - FLAGS", holds the
# flags), NAME.out what it printed when it was recorded. The game's behaviour must not move
# unless a change means it to, and then the recording is updated in the same commit:
#
#   tests/scripts/recorded.sh SNAPSUM_BINARY NAME.txt             check one script
#   tests/scripts/recorded.sh --update SNAPSUM_BINARY [NAME.txt]   record anew (all by default)
set -euo pipefail

update=false
if [ "${1:-}" = "--update" ]; then
    update=true
    shift
fi
binary=$(realpath "$1")
shift
cd "$(dirname "$0")"
scripts=("$@")
[ ${#scripts[@]} -gt 0 ] || scripts=(*.txt)

status=0
for script in "${scripts[@]}"; do
    script=$(basename "$script")
    name=${script%.txt}
    header=$(head -n 1 "$script")
    case "$header" in
        "# snapsum script - "*) ;;
        *) echo "recorded: $script: the first line must be '# snapsum script - FLAGS'" >&2; exit 2 ;;
    esac
    read -r -a flags <<<"${header#"# snapsum script - "}"
    out=$(mktemp)
    err=$(mktemp)
    code=0
    "$binary" script "$script" "${flags[@]}" >"$out" 2>"$err" || code=$?
    if [ "$code" -ne 0 ] || [ -s "$err" ]; then
        echo "recorded: $script exited with status $code; standard error:" >&2
        head -c 2000 "$err" >&2
        status=1
    elif $update; then
        cp "$out" "$name.out"
        echo "recorded: $name.out written ($(wc -c <"$name.out") bytes)"
    elif ! cmp -s "$out" "$name.out"; then
        echo "recorded: $script no longer prints $name.out; the first differences:" >&2
        diff <(tr ',' '\n' <"$name.out") <(tr ',' '\n' <"$out") | head -n 40 >&2 || true
        status=1
    fi
    rm -f "$out" "$err"
done
exit $status
