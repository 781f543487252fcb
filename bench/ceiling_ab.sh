#!/usr/bin/env bash
# Two builds side by side against the machine's ceiling, turn by turn: in
# each turn what bench/ceiling.sh times (the one-thread run over the whole
# input, then one one-thread process per core on its parts, all at once,
# with the first build), then the two builds' threaded runs in alternating
# order, each over its own report of the turn before. The threaded runs so
# meet the disk as bench/ceiling.sh leaves it; two builds timed in one
# call differ less than two calls of bench/ceiling.sh do on a busy host.
#   bench/ceiling_ab.sh OLD_TARNWICK NEW_TARNWICK [SIZE_MB]   (default 400)
# RUNS= turns (default 11), LEVEL= the warning level (default 0),
# OPTIONS= the options of every run, PGN=FILE the games to repeat (default
# ../shared/samples/*.pgn). Prints the medians, each build's share of the
# ceiling, and NEW's time over OLD's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: bench/ceiling_ab.sh OLD_TARNWICK NEW_TARNWICK [SIZE_MB]" >&2; exit 2; }
old="$1" new="$2" size="${3:-400}"
runs="${RUNS:-11}"
level="${LEVEL:-0}"
read -r -a options <<< "${OPTIONS:-}"
cores="$(nproc)"
if [ -n "${PGN:-}" ]; then sources=("$PGN"); else sources=("$root"/../shared/samples/*.pgn); fi
[ -e "${sources[0]}" ] || { echo "ceiling_ab.sh: no games: name a file with PGN=FILE" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/make_input.py" "$work/input.pgn" "$size" "${sources[@]}" >/dev/null
"$root/bench/cut_into_parts.sh" "$work/input.pgn" "$cores" "$work/part-"
cat "$work/input.pgn" "$work"/part-* >/dev/null

# Microseconds of a command.
micros() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}
on_parts() {
    for part in "$work"/part-*.pgn; do
        "$old" --threads=1 "${options[@]}" "$part" "$part.res" "$level" >/dev/null 2>&1 &
    done
    wait
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ceiling=() older=() newer=()
for turn in $(seq "$runs"); do
    "$old" --threads=1 "${options[@]}" "$work/input.pgn" "$work/one.res" "$level" >/dev/null 2>&1 || true
    ceiling+=("$(micros on_parts)")
    if [ $((turn % 2)) -eq 0 ]; then
        older+=("$(micros "$old" "${options[@]}" "$work/input.pgn" "$work/old.res" "$level")")
        newer+=("$(micros "$new" "${options[@]}" "$work/input.pgn" "$work/new.res" "$level")")
    else
        newer+=("$(micros "$new" "${options[@]}" "$work/input.pgn" "$work/new.res" "$level")")
        older+=("$(micros "$old" "${options[@]}" "$work/input.pgn" "$work/old.res" "$level")")
    fi
done
awk -v s="$size" -v c="$(median "${ceiling[@]}")" -v a="$(median "${older[@]}")" -v b="$(median "${newer[@]}")" \
    -v o="${OPTIONS:-none}" -v l="$level" 'BEGIN {
    printf "%s MB, options %s, level %s: ceiling %.1f ms; old %.1f ms (share %.2f); new %.1f ms (share %.2f); new/old %.3f\n",
        s, o, l, c / 1000, a / 1000, c / a, b / 1000, c / b, b / a }'
