#!/usr/bin/env python3
"""mutate_inputs.py DIR COUNT SEED PGN...: writes COUNT inputs to DIR, each a
stretch of one of the PGN files with random edits of the kinds that meet
the reader's fast paths: blanks, line ends, engine and text comments, move
numbers, illegal moves, brackets and result texts inserted; bytes changed,
cut or copied from elsewhere in the stretch."""
import os
import random
import sys

directory, count, seed, *sources = sys.argv[1:]
random.seed(int(seed))
texts = [open(path, 'rb').read() for path in sources]
texts = [text for text in texts if text]
letters = b' {}[]."\n\r0123456789-+/=xO#KQRBNabcdefgh*!?;%$()'
pieces = [b' ', b'  ', b'\n', b'\r\n', b' [', b'{+0.25/3} ', b'{text} ', b'12. ', b'12... ', b'Ke9 ',
          b'1-0', b'*', b'\n[Event "y"]\n', b'{0.00/1}[', b'. ', b' .']
os.makedirs(directory, exist_ok=True)
for number in range(int(count)):
    text = random.choice(texts)
    start = random.randrange(0, max(1, len(text) - 3000))
    data = bytearray(text[start:start + random.randint(100, 3000)])
    for _ in range(random.randint(1, 25)):
        kind, at = random.random(), random.randrange(0, len(data) + 1)
        if kind < 0.3 and at < len(data):
            data[at] = random.choice(letters)
        elif kind < 0.5:
            data[at:at] = bytes([random.choice(letters)])
        elif kind < 0.75:
            data[at:at] = random.choice(pieces)
        elif kind < 0.9 and at < len(data):
            del data[at:at + random.randint(1, 5)]
        else:
            source = random.randrange(0, len(data) + 1)
            data[at:at] = data[source:source + random.randint(1, 40)]
    with open(os.path.join(directory, 'm%05d.pgn' % number), 'wb') as out:
        out.write(bytes(data))
