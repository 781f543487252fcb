#!/usr/bin/env bash
# The threaded run against this machine's own ceiling: the input cut at
# game starts into one part per core, each part checked by its own
# one-thread process, all at once. Side by side, in turn, RUNS times
# (default 5), medians: one thread, the processes on parts (the ceiling),
# the threaded run; then the threaded run's share of the ceiling.
#   bench/ceiling.sh [SIZE_MB... ]   (default: 400 100)
# OPTIONS="--json /dev/null" checks every run with those options (an
# output named there should be /dev/null: each process writes it), and
# LEVEL=-1 at that warning level (default 0).
# COMPRESSED=1 adds zstd, xz and gzip copies against their decoders.
# The games are ../shared/samples/*.pgn repeated, or PGN=FILE's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(400 100)
runs="${RUNS:-5}"
level="${LEVEL:-0}"
read -r -a options <<< "${OPTIONS:-}"
cores="$(nproc)"
if [ -n "${PGN:-}" ]; then sources=("$PGN"); else sources=("$root"/../shared/samples/*.pgn); fi
[ -e "${sources[0]}" ] || { echo "ceiling.sh: no games: name a file with PGN=FILE" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF >/dev/null
cmake --build "$root/build/bench" --target tarnwick >/dev/null
tarnwick="$root/build/bench/tarnwick"

# Wall seconds of a command, to the millisecond.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Every part checked by its own process, all at once.
cat > "$work/on_parts" <<SCRIPT
#!/usr/bin/env bash
for part in "$work"/part-*.pgn; do
    "$tarnwick" --threads=1 ${OPTIONS:-} "\$part" "\$part.res" $level >/dev/null 2>&1 &
done
wait
SCRIPT
chmod +x "$work/on_parts"

echo "options: ${OPTIONS:-none}, level $level"
printf '%-8s %12s %22s %22s %8s\n' "input" "one thread" "ceiling ($cores parts)" "threaded run" "share"
for size in "${sizes[@]}"; do
    python3 "$root/bench/make_input.py" "$work/input.pgn" "$size" "${sources[@]}" >/dev/null
    rm -f "$work"/part-*
    "$root/bench/cut_into_parts.sh" "$work/input.pgn" "$cores" "$work/part-"
    cat "$work/input.pgn" "$work"/part-* >/dev/null  # the page cache warm
    one=() ceiling=() threaded=()
    for _ in $(seq "$runs"); do
        one+=("$(seconds "$tarnwick" --threads=1 "${options[@]}" "$work/input.pgn" "$work/one.res" "$level")")
        ceiling+=("$(seconds "$work/on_parts")")
        threaded+=("$(seconds "$tarnwick" "${options[@]}" "$work/input.pgn" "$work/all.res" "$level")")
    done
    a=$(printf '%s\n' "${one[@]}" | median)
    b=$(printf '%s\n' "${ceiling[@]}" | median)
    c=$(printf '%s\n' "${threaded[@]}" | median)
    awk -v s="$size" -v a="$a" -v b="$b" -v c="$c" 'BEGIN {
        printf "%-8s %10.3f s %12.3f s (%4.1fx) %12.3f s (%4.1fx) %8.2f\n", s " MB", a, b, a / b, c, a / c, b / c }'
    # COMPRESSED=1: compressed copies on all cores, against the slower of
    # their decoder alone and the plain file, both on all cores.
    [ -n "${COMPRESSED:-}" ] || continue
    for kind in zstd xz gzip; do
        command -v "$kind" >/dev/null || continue
        case "$kind" in
            zstd) zstd -q -T0 -f "$work/input.pgn" -o "$work/input.pgn.zst"; packed="$work/input.pgn.zst" ;;
            xz) xz -T0 -6 -k -f "$work/input.pgn"; packed="$work/input.pgn.xz" ;;
            gzip) gzip -1 -k -f "$work/input.pgn"; packed="$work/input.pgn.gz" ;;
        esac
        decoder=() checked=() plain=()
        for _ in $(seq "$runs"); do
            decoder+=("$(seconds sh -c "$kind -dc '$packed' >/dev/null")")
            checked+=("$(seconds "$tarnwick" "$packed" "$work/packed.res")")
            plain+=("$(seconds "$tarnwick" "$work/input.pgn" "$work/all.res")")
        done
        d=$(printf '%s\n' "${decoder[@]}" | median)
        k=$(printf '%s\n' "${checked[@]}" | median)
        p=$(printf '%s\n' "${plain[@]}" | median)
        # The same report but for its first line, which names the input.
        cmp -s <(tail -n +2 "$work/packed.res") <(tail -n +2 "$work/all.res") && same="same report" ||
            same="REPORTS DIFFER"
        awk -v s="$size" -v n="$kind" -v d="$d" -v k="$k" -v p="$p" -v same="$same" 'BEGIN {
            slower = d > p ? d : p
            printf "  %s MB %-5s decoder %.3f s, plain %.3f s, compressed %.3f s: %.2f times the slower; %s\n",
                s, n, d, p, k, k / slower, same }'
    done
done
