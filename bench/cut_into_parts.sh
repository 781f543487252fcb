#!/usr/bin/env bash
# Cuts a PGN file into parts of nearly equal size for the ceiling's
# processes, each cut where a game's first tag line follows a line that is
# not a tag line: PREFIX000.pgn, PREFIX001.pgn, ...
#   bench/cut_into_parts.sh INPUT PARTS PREFIX
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: bench/cut_into_parts.sh INPUT PARTS PREFIX" >&2; exit 2; }
awk -v parts="$2" -v total="$(stat -c %s "$1")" -v out="$3" '
    BEGIN { limit = total / parts; n = 0; size = 0; file = sprintf("%s%03d.pgn", out, n) }
    {
        if (size >= limit && n < parts - 1 && substr($0, 1, 1) == "[" && !tag) {
            close(file); n++; size = 0; file = sprintf("%s%03d.pgn", out, n)
        }
        print > file
        size += length($0) + 1
        tag = substr($0, 1, 1) == "["
    }' "$1"
