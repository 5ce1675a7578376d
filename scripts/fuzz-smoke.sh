#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for a few seconds from its committed corpus,
# so that an input which crashes, leaks or hangs fails the run. Each target works on a copy of
# its corpus in the build folder: the committed corpus never grows here.
#   scripts/fuzz-smoke.sh [SECONDS]     (default 5 seconds a target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-5}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
for source in fuzz/fuzz_*.cpp; do
    name="$(basename "$source" .cpp)"
    work="$build/smoke/$name"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp -R "fuzz/corpus/$name/." "$work/corpus/"
    options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
             -artifact_prefix="$work/artifacts/")
    [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
    echo "fuzz-smoke: $name for ${seconds}s" >&2
    if ! "$build/fuzz/$name" "${options[@]}" "$work/corpus" >"$work/log" 2>&1; then
        tail -n 40 "$work/log" >&2
        echo "fuzz-smoke: $name failed; the input is in $work/artifacts/, the log in $work/log" >&2
        exit 1
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units' "$work/log" >&2 || true
done
