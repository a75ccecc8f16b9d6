"""The rows of hostile_inputs.txt (see there for the columns) for the Python tests."""
import pathlib
import re
from collections import namedtuple

HostileInput = namedtuple("HostileInput", "name where value")

_ESCAPES = {"r": b"\r", "n": b"\n", "t": b"\t", "e": b"\x1b", "a": b"\x07", "0": b"\x00"}


def _decode(text):
    repeat = re.fullmatch(r"@(\d+)\*(.)", text)
    if repeat:
        return repeat.group(2).encode() * int(repeat.group(1))
    value, i = b"", 0
    while i < len(text):
        if text[i] != "\\" or i + 1 == len(text):
            value += text[i].encode()
            i += 1
            continue
        code = text[i + 1]
        if code == "x":
            value += bytes([int(text[i + 2:i + 4], 16)])
            i += 4
        else:
            value += _ESCAPES.get(code, code.encode())
            i += 2
    return value


def load():
    rows = []
    for line in (pathlib.Path(__file__).parent / "hostile_inputs.txt").read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        name, where, value = line.split(None, 2)
        rows.append(HostileInput(name, where, _decode(value)))
    return rows
