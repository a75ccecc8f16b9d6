#!/usr/bin/env python3
"""Prints the text of every record of the KLF files given (or found under given directories)."""
import pathlib
import struct
import sys

HEADER_END = b"[LOG-DATA]\x00\n"


def records(path):
    data = path.read_bytes()
    start = data.find(HEADER_END)
    if start < 0:
        raise SystemExit(f"{path}: no header end")
    pos = start + len(HEADER_END)
    while pos + 14 <= len(data):
        _level, _time, _module, _case, size, _zero = struct.unpack_from("<HiHHHH", data, pos)
        if size == 0 or pos + 14 + size > len(data):
            raise SystemExit(f"{path}: broken record at {pos}")
        yield data[pos + 14:pos + 14 + size - 1].decode("utf-8", "replace")
        pos += 14 + size
    if pos != len(data):
        raise SystemExit(f"{path}: {len(data) - pos} trailing bytes")


def main(paths):
    for name in paths:
        path = pathlib.Path(name)
        files = sorted(path.rglob("*.klf")) if path.is_dir() else [path]
        for file in files:
            for text in records(file):
                print(text.replace("\n", "\\n"))


if __name__ == "__main__":
    main(sys.argv[1:])
