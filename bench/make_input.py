#!/usr/bin/env python3
"""Builds a large PGN file by repeating the games of the given files.

make_input.py OUTPUT SIZE_MB FILE... : writes OUTPUT of about SIZE_MB
megabytes and prints "games plies" of what it wrote (plies counted as the
move tokens outside comments)."""
import re
import sys

output, size_mb, sources = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
data = b"".join(open(path, "rb").read().rstrip(b"\n") + b"\n\n" for path in sources)
games = len(re.findall(rb"^\[Event ", data, re.M)) or data.count(b"\n[") + 1
movetext = re.sub(rb"\{[^}]*\}", b" ", data)
movetext = b"\n".join(line for line in movetext.split(b"\n") if not line.startswith(b"["))
plies = len(re.findall(rb"(?<![.\w])(?:[NBRQK]?[a-h]?[1-8]?x?[a-h][1-8](?:=?[NBRQ])?|O-O(?:-O)?)[+#]?", movetext))
target = int(size_mb * 1e6)
copies = max(1, target // len(data))
with open(output, "wb") as out:
    for _ in range(copies):
        out.write(data)
print(games * copies, plies * copies)
