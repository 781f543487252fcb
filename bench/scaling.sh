#!/usr/bin/env bash
# Checks that the run stays in proportion to its input:
#  1. one game of N quiet plies (knights touring without a capture or pawn
#     move) and one of 2N: the time should roughly double, not quadruple;
#  2. the memory a ply of such a game takes (the peak of the 2N-ply game
#     less that of the N-ply one, over N), on one core and on all, with a
#     ply limit above both;
#  3. a game of three times the default limit: reported as too long, and
#     the peak memory that of a game at the limit;
#  4. inputs of 20 MB and 400 MB built from the same games: the peak memory
#     should stay the same (it follows the longest game, not the file);
#  5. five million games of 9 bytes: the peak memory on all cores bounded
#     (the threads hold back what a chunk's games keep).
#   bench/scaling.sh [PLIES [PGN...]]   (PLIES defaults to 200000)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
plies="${1:-200000}"
shift || true
sources=("$@")
[ ${#sources[@]} -eq 0 ] && sources=("$root"/../shared/samples/*.pgn)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF >/dev/null
cmake --build "$root/build/bench" --target tarnwick >/dev/null
tarnwick="$root/build/bench/tarnwick"

# A knight tour that revisits positions (so repetitions are found all along).
quiet_game() {
    python3 - "$1" <<'PY'
import sys
n = int(sys.argv[1])
white = ["Nf3", "Ng5", "Nh3", "Ng1"]
black = ["Nf6", "Ng4", "Nh6", "Ng8"]
out = ['[White "A"]\n[Black "B"]\n[Result "*"]\n\n']
for ply in range(n):
    if ply % 2 == 0:
        out.append(f"{ply // 2 + 1}. ")
    side = white if ply % 2 == 0 else black
    out.append(side[(ply // 2) % 4] + ("\n" if ply % 16 == 15 else " "))
out.append("*\n")
sys.stdout.write("".join(out))
PY
}

seconds() { /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1; cat "$work/time"; }
median_of_3() {
    local a b c
    a=$(seconds "$@" | cut -d' ' -f1); b=$(seconds "$@" | cut -d' ' -f1); c=$(seconds "$@" | cut -d' ' -f1)
    printf '%s\n%s\n%s\n' "$a" "$b" "$c" | sort -g | sed -n 2p
}

quiet_game "$plies" > "$work/short.pgn"
quiet_game $((plies * 2)) > "$work/long.pgn"
# A limit on plies above both games, so that both are replayed whole.
short=$(median_of_3 "$tarnwick" --max-plies=$((plies * 3)) "$work/short.pgn" "$work/short.res")
long=$(median_of_3 "$tarnwick" --max-plies=$((plies * 3)) "$work/long.pgn" "$work/long.res")
awk -v n="$plies" -v a="$short" -v b="$long" 'BEGIN {
    printf "one game of %d quiet plies: %.2f s; of %d: %.2f s; ratio %.2f\n", n, a, 2 * n, b, (a > 0 ? b / a : 0) }'

peak() { seconds "$@" | cut -d' ' -f2; }
limit=$((plies * 3))
for threads in 1 0; do
    option=$([ "$threads" = 1 ] && echo --threads=1 || echo --threads="$(nproc)")
    a=$(peak "$tarnwick" "$option" --max-plies="$limit" "$work/short.pgn" "$work/short.res")
    b=$(peak "$tarnwick" "$option" --max-plies="$limit" "$work/long.pgn" "$work/long.res")
    awk -v n="$plies" -v a="$a" -v b="$b" -v o="$option" 'BEGIN {
        printf "%s: peak %.1f MB for %d plies, %.1f MB for %d; %.0f bytes a ply\n", o, a / 1024, n, b / 1024, 2 * n, (b - a) * 1024 / n }'
done
# One game of a million plies, on one core and on all: the threads hand
# such a game to the run's own thread, so it is read once.
quiet_game 1000000 > "$work/million.pgn"
one=$(median_of_3 "$tarnwick" --threads=1 "$work/million.pgn" "$work/million.res")
all=$(median_of_3 "$tarnwick" "$work/million.pgn" "$work/million-all.res")
cmp -s "$work/million.res" "$work/million-all.res" && same="same report" || same="REPORTS DIFFER"
awk -v a="$one" -v b="$all" -v s="$same" 'BEGIN {
    printf "one game of 1000000 plies: one core %.2f s, all cores %.2f s (%.2f times), %s\n", a, b, (a > 0 ? b / a : 0), s }'

quiet_game 3000000 > "$work/endless.pgn"
for option in --threads=1 --threads="$(nproc)"; do
    endless=$(peak "$tarnwick" "$option" "$work/endless.pgn" "$work/endless.res")
    verdict=$(grep -a -m1 -o 'game too long: [^}]*' "$work/endless.res" || echo "not reported as too long")
    awk -v a="$endless" -v o="$option" -v v="$verdict" 'BEGIN {
        printf "%s: a game of 3000000 plies: %s; peak %.1f MB\n", o, v, a / 1024 }'
done

python3 "$root/bench/make_input.py" "$work/small.pgn" 20 "${sources[@]}" >/dev/null
python3 "$root/bench/make_input.py" "$work/large.pgn" 400 "${sources[@]}" >/dev/null
small=$(seconds "$tarnwick" "$work/small.pgn" "$work/small.res" | cut -d' ' -f2)
large=$(seconds "$tarnwick" "$work/large.pgn" "$work/large.res" | cut -d' ' -f2)
awk -v a="$small" -v b="$large" 'BEGIN {
    printf "peak memory: 20 MB input %.1f MB, 400 MB input %.1f MB, difference %.1f %%\n", a / 1024, b / 1024, (b - a) * 100 / a }'

# A file of many games on one thread and on all: "FILE DESCRIPTION".
on_one_and_all() {
    local option timed
    for option in --threads=1 --threads="$(nproc)"; do
        timed=$(seconds "$tarnwick" "$option" "$1" "$1.res")
        awk -v t="$timed" -v o="$option" -v d="$2" 'BEGIN { split(t, f, " ");
            printf "%s: %s: %.2f s, peak %.1f MB\n", o, d, f[1], f[2] / 1024 }'
    done
}

# Short real games (three tags, ten moves: 152 bytes each) stay on the
# threads: what their chunks keep stays within the bound.
python3 -c "import sys; sys.stdout.write('[White \"a\"]\n[Black \"b\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. Ng5 d5 5. exd5 Nxd5 6. Nxf7 Kxf7 7. Qf3+ Ke6 8. Nc3 Nb4 9. O-O c6 10. d4 1-0\n\n' * 500000)" > "$work/short_games.pgn"
on_one_and_all "$work/short_games.pgn" "500000 games of 152 bytes"

# A hostile file: millions of games of a few bytes each, every one of them
# reported. The threads hold back what a chunk's games keep.
python3 -c "import sys; sys.stdout.write('[E \"\"]\n*\n' * 5000000)" > "$work/tiny.pgn"
on_one_and_all "$work/tiny.pgn" "5000000 games of 9 bytes"
