#!/usr/bin/env python3
"""Makes a file of games about half of which are reported, from one whose
JSON record (tarnwick --json, at the level the benchmark uses) says which.

half_reported.py INPUT RECORD OUTPUT : writes every game of INPUT as it
is, and after each reported game that game again as many times as brings
the reported share to about one half; prints "games reported" of OUTPUT.
Real match files often have such a share (false claims of a buggy engine,
adjudications the analysis does not confirm), the repeated samples only
about a sixth."""
import json
import sys

source, record, output = sys.argv[1:4]
data = open(source, "rb").read()
games = [json.loads(line) for line in open(record, encoding="utf-8")]
reported = sum(1 for game in games if game["reported"])
if reported == 0:
    sys.exit("half_reported.py: no game of the input is reported")
copies = max(0, round((len(games) - 2 * reported) / reported))
offsets = [game["offset"] for game in games] + [len(data)]
written = reported_written = 0
with open(output, "wb") as out:
    for index, game in enumerate(games):
        text = data[offsets[index]:offsets[index + 1]].rstrip(b"\r\n") + b"\n\n"
        times = 1 + copies if game["reported"] else 1
        out.write(text * times)
        written += times
        reported_written += times if game["reported"] else 0
print(written, reported_written)
