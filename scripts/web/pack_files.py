#!/usr/bin/env python3
"""pack_files.py FOLDER OUT: every file under FOLDER in one file the page unpacks (page_pre.js): a
4-byte little-endian length, a JSON index of [path, size] pairs in that order, then the files' bytes.
Sorted, so the same files make the same pack."""
import json
import pathlib
import struct
import sys

folder, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
files = sorted(p for p in folder.rglob('*') if p.is_file())
index = json.dumps([[p.relative_to(folder).as_posix(), p.stat().st_size] for p in files],
                   separators=(',', ':')).encode()
with open(out, 'wb') as pack:
    pack.write(struct.pack('<I', len(index)))
    pack.write(index)
    for p in files:
        pack.write(p.read_bytes())
