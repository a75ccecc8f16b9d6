"""A small reader of KLF files for the tests: header lines, records and their names."""

import pathlib
import re
import struct

HEADER_END = b"[LOG-DATA]\x00\n"
RECORD = struct.Struct("<HIHHHH")
ANNOUNCEMENT = re.compile(rb"^(Module|Case) '(.*)' \((\d+)\) ")


class Record:
    def __init__(self, level, time, module, case, text):
        self.level, self.time, self.module, self.case, self.text = level, time, module, case, text

    def __repr__(self):
        return f"Record({self.level}, {self.module!r}, {self.case!r}, {self.text!r})"


def read_file(path):
    """The header fields (dict) and the records of one file; names resolved from the header
    lists and the announcement records."""
    data = pathlib.Path(path).read_bytes()
    assert data.startswith(b"[LOG-HEADER]\x00\n"), f"{path}: no KLF header"
    end = data.index(HEADER_END) + len(HEADER_END)
    header = {}
    for line in data[:end].split(b"\x00\n")[1:-2]:
        key, _, value = line.partition(b"=")
        header[key.decode()] = value
    names = {"Modules": header["Modules"].split(b"\t")[:-1],
             "Cases": header["Cases"].split(b"\t")[:-1]}
    records = []
    pos = end
    while pos + RECORD.size <= len(data):
        level, time, module, case, size, reserved = RECORD.unpack_from(data, pos)
        assert reserved == 0 and size >= 1, f"{path}: bad record at {pos}"
        text = data[pos + RECORD.size:pos + RECORD.size + size]
        assert len(text) == size and text.endswith(b"\x00"), f"{path}: incomplete record"
        pos += RECORD.size + size
        record = Record(level, time, _name(names["Modules"], module),
                        _name(names["Cases"], case), text[:-1].decode("utf-8", "replace"))
        _learn(names, record)
        records.append(record)
    assert pos == len(data), f"{path}: trailing bytes"
    return header, records


def read_dir(directory):
    """Every record of every KLF file below directory, files in name order."""
    records = []
    for path in sorted(pathlib.Path(directory).rglob("*.klf")):
        records.extend(read_file(path)[1])
    return records


def user_records(directory):
    """The records of the application's messages, without the engine's own notices."""
    return [r for r in read_dir(directory) if r.module != "LOG"]


def _name(names, index):
    return names[index].decode("utf-8", "replace") if index < len(names) else None


def _learn(names, record):
    if record.module != "LOG" or record.case not in ("UNREG MOD", "UNREG CASE"):
        return
    match = ANNOUNCEMENT.match(record.text.encode())
    if match:
        kind = "Modules" if match.group(1) == b"Module" else "Cases"
        index = int(match.group(3))
        if index == len(names[kind]):
            names[kind].append(match.group(2))
