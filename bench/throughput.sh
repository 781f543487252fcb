#!/usr/bin/env bash
# Throughput of tarnwick on a large file of real engine games, against the
# time of merely reading the file and, when installed, pgn-extract -r.
#   bench/throughput.sh [SIZE_MB [PGN...]]
# SIZE_MB defaults to 200; the games default to ../shared/samples/*.pgn.
# Every command runs pinned to one core (taskset), RUNS times (default 5),
# and tarnwick once more on all cores; the figures are medians.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
size="${1:-200}"
shift || true
sources=("$@")
if [ ${#sources[@]} -eq 0 ]; then
    sources=("$root"/../shared/samples/*.pgn)
    [ -e "${sources[0]}" ] || { echo "name the PGN files to repeat" >&2; exit 1; }
fi
runs="${RUNS:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF >/dev/null
cmake --build "$root/build/bench" --target tarnwick >/dev/null
tarnwick="$root/build/bench/tarnwick"

read -r games plies < <(python3 "$root/bench/make_input.py" "$work/input.pgn" "$size" "${sources[@]}")
bytes=$(stat -c %s "$work/input.pgn")
cat "$work/input.pgn" > /dev/null  # warm the page cache
echo "input: $bytes bytes, $games games, about $plies plies; $(nproc) cores; medians of $runs runs on one core"

# median wall seconds and peak resident KB of a command, over $runs runs,
# on core PIN_CORE (default 0), or on every core the process may use
# with ALL_CORES=1
measure() {
    local times=() memories=() pin=(taskset -c "${PIN_CORE:-0}")
    [ "${ALL_CORES:-0}" = 1 ] && pin=()
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M" -o "$work/time" "${pin[@]}" "$@" >/dev/null 2>&1 || true
        read -r t m < "$work/time"
        times+=("$t")
        memories+=("$m")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}' > "$work/t"
    printf '%s\n' "${memories[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}' > "$work/m"
    echo "$(cat "$work/t") $(cat "$work/m")"
}

report() {
    local name="$1" seconds="$2" memory="$3"
    awk -v n="$name" -v s="$seconds" -v m="$memory" -v g="$games" -v p="$plies" -v b="$bytes" 'BEGIN {
        if (s <= 0) s = 0.001
        printf "%-22s %8.2f s %10.0f games/s %12.0f plies/s %8.1f MB/s %8.1f MB peak\n", n, s, g / s, p / s, b / s / 1e6, m / 1024 }'
}

read -r floor floor_memory < <(measure cat "$work/input.pgn")
report "cat (floor)" "$floor" "$floor_memory"
read -r level0 memory0 < <(measure "$tarnwick" "$work/input.pgn" "$work/report0.res" 0)
report "tarnwick level 0" "$level0" "$memory0"
read -r levelm memorym < <(measure "$tarnwick" "$work/input.pgn" "$work/report-1.res" -1)
report "tarnwick level -1" "$levelm" "$memorym"
read -r all allm < <(ALL_CORES=1 measure "$tarnwick" "$work/input.pgn" "$work/report-all.res" 0)
report "tarnwick 0, all cores" "$all" "$allm"
awk -v a="$level0" -v b="$all" -v c="$(nproc)" 'BEGIN { printf "all %d cores: %.2f times the one-core speed (%.2f per core)\n", c, a / b, a / b / c }'
cmp -s "$work/report0.res" "$work/report-all.res" && echo "reports of one core and all cores: identical" ||
    echo "reports of one core and all cores: DIFFERENT"

# What the outputs of the options cost on one core, against level 0.
for option in "--json=$work/records.jsonl" "--html=$work/page.html" --summary --setup; do
    read -r seconds memory < <(measure "$tarnwick" "$option" "$work/input.pgn" "$work/option.res" 0)
    name="${option%%=*}"
    report "tarnwick $name" "$seconds" "$memory"
    awk -v a="$level0" -v b="$seconds" -v n="$name" 'BEGIN { printf "%s costs %+.1f %% of the level-0 time\n", n, (b - a) * 100 / a }'
done

# Speed-up on 1, 2, 4, 8 and all cores (the first N cores).
cores=$(nproc)
for n in 1 2 4 8 "$cores"; do
    [ "$n" -gt "$cores" ] && continue
    read -r seconds memory < <(ALL_CORES=1 measure taskset -c "0-$((n - 1))" "$tarnwick" "$work/input.pgn" "$work/cores.res" 0)
    awk -v a="$level0" -v b="$seconds" -v n="$n" -v m="$memory" -v s="$bytes" 'BEGIN {
        printf "%2d cores: %6.2f s, %.2f times one core (%.2f per core), %7.1f MB/s, %.1f MB peak\n", n, b, a / b, a / b / n, s / b / 1e6, m / 1024 }'
done

# A small input on all cores costs no more than on one (the threads start
# only once the input has yielded a megabyte).
if command -v hyperfine >/dev/null; then
    head -c 1000000 "$work/input.pgn" > "$work/small.pgn"
    hyperfine -N -w 3 -r 30 --export-json "$work/small.json" "$tarnwick --threads=1 $work/small.pgn $work/small.res 0" \
        "$tarnwick $work/small.pgn $work/small.res 0" >/dev/null
    python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("1 MB input: one core %.1f ms, all cores %.1f ms (%.2f times)" % (r[0]["median"] * 1e3, r[1]["median"] * 1e3, r[1]["median"] / r[0]["median"]))' "$work/small.json"
fi

# Compressed copies on all cores, each against its decoder alone.
for format in "xz -T0 -6" "zstd -T0 -q -3" "gzip -6"; do
    tool="${format%% *}"
    command -v "$tool" >/dev/null || continue
    $format -c "$work/input.pgn" > "$work/input.pgn.$tool"
    read -r decoder _ < <(ALL_CORES=1 measure sh -c "$tool -dc '$work/input.pgn.$tool' > /dev/null")
    read -r seconds memory < <(ALL_CORES=1 measure "$tarnwick" "$work/input.pgn.$tool" "$work/compressed.res" 0)
    same=0
    tail -n +2 "$work/report0.res" | cmp -s - <(tail -n +2 "$work/compressed.res") || same=1
    awk -v t="$tool" -v d="$decoder" -v s="$seconds" -v m="$memory" -v same="$same" 'BEGIN {
        printf "%-4s all cores: %6.2f s against %.2f s for %s -dc alone (%.2f times), %.1f MB peak%s\n", t, s, d, t, s / d, m / 1024, same == 0 ? ", same report" : ", REPORT DIFFERS" }'
    rm -f "$work/input.pgn.$tool"
done

peer=""
command -v pgn-extract >/dev/null && peer="$(command -v pgn-extract)"
[ -z "$peer" ] && [ -x /usr/games/pgn-extract ] && peer=/usr/games/pgn-extract
if [ -n "$peer" ]; then
    read -r extract extract_memory < <(measure "$peer" -r -s "$work/input.pgn")
    report "pgn-extract -r" "$extract" "$extract_memory"
    awk -v a="$extract" -v b="$level0" 'BEGIN { printf "tarnwick level 0 is %.2f times as fast as pgn-extract -r\n", a / b }'
else
    echo "pgn-extract not installed (apt-get install pgn-extract): no peer comparison"
fi

# Instructions, which do not depend on the load: one pass over the games
# repeated (the files given, once each), at level 0 and with each option.
if command -v valgrind >/dev/null; then
    cat "${sources[@]}" > "$work/once.pgn"
    instructions() {
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
            awk '/Collected/ { printf "%.1f", $4 / 1e6 }'
    }
    base=$(instructions "$tarnwick" "$work/once.pgn" "$work/once.res" 0)
    line="instructions over the files once ($(stat -c %s "$work/once.pgn") bytes): level 0 $base M"
    for option in "--json=$work/once.jsonl" "--html=$work/once.html" --summary; do
        count=$(instructions "$tarnwick" "$option" "$work/once.pgn" "$work/once.res" 0)
        line="$line, ${option%%=*} $count M"
    done
    echo "$line, level -1 $(instructions "$tarnwick" "$work/once.pgn" "$work/once.res" -1) M"
else
    echo "valgrind not installed: no instruction counts"
fi
