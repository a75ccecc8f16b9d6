"""The README's first screen: its configuration file and its hello world programs in C++, C and
Python, taken from README.md's code blocks as they stand, built against the build tree and run.

Environment: ORX_SOURCE_DIR, ORX_CXX_INCLUDE, ORX_C_INCLUDE, ORX_CXX_LIBDIR, ORX_C_LIBDIR and
PYTHONPATH (the binding in the build tree).
"""

import os
import pathlib
import re
import subprocess
import sys

import pytest

README = pathlib.Path(os.environ["ORX_SOURCE_DIR"]) / "README.md"


def hello_blocks():
    """The fenced code blocks of the section "Hello, world", by language."""
    text = README.read_text(encoding="utf-8")
    section = text.split("## Hello, world\n", 1)[1].split("\n## ", 1)[0]
    blocks = {}
    for language, code in re.findall(r"^```(\w*)\n(.*?)^```$", section, re.M | re.S):
        blocks.setdefault(language, code)
    return section, blocks


def build(kind, source, work):
    if kind == "python":
        return [sys.executable, str(source)]
    program = work / "hello"
    if kind == "cpp":
        command = ["c++", "-std=c++20", str(source), "-I", os.environ["ORX_CXX_INCLUDE"],
                   "-L", os.environ["ORX_CXX_LIBDIR"], "-lorxloglib2"]
    else:
        command = ["cc", str(source), "-I", os.environ["ORX_C_INCLUDE"],
                   "-L", os.environ["ORX_C_LIBDIR"], "-lorxloglib2c"]
    rpath = ",".join(f"-rpath,{os.environ[name]}" for name in ("ORX_CXX_LIBDIR", "ORX_C_LIBDIR"))
    subprocess.run(command + [f"-Wl,{rpath}", "-o", str(program)], check=True)
    return [str(program)]


@pytest.mark.parametrize("kind, file_name, case", [
    ("cpp", "hello.cpp", "Start"),
    ("c", "hello.c", "Start"),
    ("python", "hello.py", "<module>"),
])
def test_hello_world_prints_its_message(tmp_path, kind, file_name, case):
    section, blocks = hello_blocks()
    assert f"`{file_name}`" in section
    (tmp_path / "hello.kcf").write_text(blocks["ini"])
    source = tmp_path / file_name
    source.write_text(blocks[kind])
    command = build(kind, source, tmp_path)
    environment = dict(os.environ)
    environment.pop("NO_COLOR", None)
    run = subprocess.run(command, cwd=tmp_path, capture_output=True, text=True, timeout=60,
                         env=environment)
    assert run.returncode == 0, run.stderr
    lines = run.stderr.splitlines()
    assert len(lines) == 1, run.stderr
    shown = re.compile(r"\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d INFO    Main/" + re.escape(case) +
                       r"  Hello, world$")
    assert shown.match(lines[0]), lines
    # The output shown in the README is the C++ program's, time aside.
    if kind == "cpp":
        assert shown.match(blocks[""].strip())
