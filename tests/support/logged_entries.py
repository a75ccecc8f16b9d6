#!/usr/bin/env python3
"""The entries of KLF files as the tests see them, read through orxlogcat (the product's reader,
found through the environment variable ORXLOGCAT, else on PATH).

Run as a program, prints the text of every entry of the KLF files given (or found below given
directories), one line each, line feeds shown as \\n, followed by its named parameters in braces
when it has some.
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile


class Entry:
    def __init__(self, level, module, case, text, params=None):
        self.level, self.module, self.case, self.text = level, module, case, text
        self.params = params or {}

    def __repr__(self):
        return f"Entry({self.level}, {self.module!r}, {self.case!r}, {self.text!r})"


def _orxlogcat(*args):
    """Runs orxlogcat; asserts that it read everything (exit status 0) and returns its output."""
    program = os.environ.get("ORXLOGCAT", "orxlogcat")
    proc = subprocess.run([program, *map(str, args)], capture_output=True, text=True, timeout=120)
    assert proc.returncode == 0, f"orxlogcat {args}: status {proc.returncode}: {proc.stderr}"
    return proc.stdout


def klf_files(path):
    """The KLF files below a directory in name order, or the one file given."""
    path = pathlib.Path(path)
    return sorted(path.rglob("*.klf")) if path.is_dir() else [path]


def entries(paths):
    """Every entry of the given files, in order; names resolved from the headers and the
    announcement entries."""
    if not paths:
        return []
    lines = _orxlogcat("--format", "jsonl", *paths).splitlines()
    return [Entry(o["level"], o["module"], o["case"], o["text"], o["params"])
            for o in map(json.loads, lines)]


def user_entries(directory):
    """The entries of the application's messages below a directory, without the engine's own
    notices (module "LOG")."""
    return [e for e in entries(klf_files(directory)) if e.module != "LOG"]


def header_values(path):
    """Computer, application and log channel of a KLF file's header (a dict with the keys of the
    text export's header: "Computer", "Application", "Logchannel")."""
    with tempfile.TemporaryDirectory() as directory:
        exported = pathlib.Path(directory) / "header.txt"
        _orxlogcat(path, "--output", exported)
        values = {}
        for line in exported.read_text().splitlines():
            if line.startswith("-"):
                break
            key, colon, value = line.partition(":")
            if colon:
                values[key] = value.strip()
        return values


if __name__ == "__main__":
    for name in sys.argv[1:]:
        for entry in entries(klf_files(name)):
            params = ", ".join(f"{key}={value}" for key, value in entry.params.items())
            print(entry.text.replace("\n", "\\n") + (f" {{{params}}}" if params else ""))
