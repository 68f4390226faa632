#!/usr/bin/env python3
"""Prints, for pyftsubset's --unicodes, every character the game can draw: printable ASCII (digits,
names, numbers the data fills in) and every other character its own texts hold, written out or as a
\\u escape in the sources (src/) or in the resources' texts (assets/: catalogue, maps, settings)."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
chars = set(range(0x20, 0x7F))
escape = re.compile(r'\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})')
sources = [p for p in (root / 'src').rglob('*') if p.suffix in ('.cpp', '.h')]
texts = [p for p in (root / 'assets').rglob('*') if p.suffix in ('.json', '.txt')]
for path in sources + texts:
    text = path.read_text(encoding='utf-8', errors='replace')
    chars.update(ord(c) for c in text if ord(c) > 0x7F and c != '\ufffd')
    if path in sources:
        chars.update(int(a or b, 16) for a, b in escape.findall(text))
print(','.join(f'U+{c:04X}' for c in sorted(chars)))
