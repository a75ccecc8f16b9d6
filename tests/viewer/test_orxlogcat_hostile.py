"""orxlogcat against hostile inputs: patterns and texts that break a backtracking matcher,
interruptions during long runs, crafted headers and filter sets."""

import json
import os
import signal
import subprocess
import sys
import pathlib

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from test_orxlogcat import ORXLOGCAT, klf_bytes, run, run_on_terminal  # noqa: E402


def texts_of(result):
    assert result.returncode == 0, result.stderr
    return [json.loads(line)["text"] for line in result.stdout.splitlines()]


@pytest.mark.parametrize("pattern, texts, shown", [
    (".*", [b"x" * 40000], [0]),
    ("x*y", [b"x" * 40000, b"x" * 40000 + b"y"], [1]),
    ("(frame\n)+end", [b"frame\n" * 8192 + b"end", b"frame\n" * 8192], [0]),
    ("(a+)+b", [b"a" * 29] * 3 + [b"a" * 29 + b"b"], [3]),
    ("(a|aa)+$", [b"a" * 65000 + b"c", b"a" * 65000], [1]),
    ("^caf.$", ["café".encode(), b"caf\xe9"], [0, 1]),
])
def test_regular_expressions_finish_on_long_texts_and_catastrophic_patterns(tmp_path, pattern,
                                                                             texts, shown):
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(1, 1709287200, 1, 2, text) for text in texts]))
    printed = texts_of(run(path, "--format", "jsonl", "-E", "--grep", pattern, timeout=120))
    assert printed == [texts[i].decode("utf-8", "replace") for i in shown]


def test_a_refused_regular_expression_says_why(tmp_path):
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(1, 1709287200, 1, 2, b"text")]))
    for pattern, reason in [("(a", b"missing )"), ("(a)\\1", b"invalid escape")]:
        result = run(path, "-E", "--grep", pattern)
        assert result.returncode == 1 and result.stdout == b""
        assert result.stderr.startswith(b"orxlogcat: bad regular expression") and reason in \
            result.stderr and result.stderr.count(b"\n") == 1


def ignore_interrupts():
    """Starts the program as a shell starts a background job: SIGINT ignored."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)


@pytest.mark.parametrize("follow, sent, status", [
    (False, signal.SIGINT, -signal.SIGINT),
    (False, signal.SIGTERM, -signal.SIGTERM),
    (True, signal.SIGINT, 0),
    (True, signal.SIGTERM, 0),
])
def test_interruptions_end_a_long_run(tmp_path, follow, sent, status):
    """The signal comes while orxlogcat is busy printing a large file into a pipe nobody reads
    any more; it ends with the signal (printing) or exit code 0 (following)."""
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(1, 1709287200, 1, 2, b"aaaa" * 1000)] * 2000))
    args = [ORXLOGCAT, *(["--follow"] if follow else []), "-E", "--grep", "a+", str(path)]
    process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=ignore_interrupts)
    try:
        assert process.stdout.read(1) == b"I"  # it has started printing
        process.send_signal(sent)
        assert process.wait(timeout=60) == status
    finally:
        process.kill()
        process.communicate()


def test_filter_sets_referring_deeply_cyclically_or_beyond_the_limit(tmp_path):
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(1, 1709287200, 1, 2, b"app"), (1, 1709287200, 2, 2, b"net")],
                               modules=("LOG", "App", "Net")))
    deep = tmp_path / "deep.kfl"
    deep.write_bytes(b"[FILTER-COMMENT]\r\n[FILTER-DATA]\r\n" + b"".join(
        b"F:(L%d)\r\n\tR:(L%d)\r\n\tR:(L%d)\r\n" % (i, i + 1, i + 1) for i in range(40))
        + b"F:(L40)\r\n\tM:(Net)\r\n")
    assert texts_of(run(path, "--format", "jsonl", "--filter-set", deep, "--filter", "L0",
                        timeout=60)) == ["net"]
    cyclic = tmp_path / "cyclic.kfl"
    cyclic.write_bytes(b"[FILTER-DATA]\r\nF:(A)\r\n\tR:(B)\r\nF:(B)\r\n\tR:(A)\r\n")
    large = tmp_path / "large.kfl"
    large.write_bytes(b"[FILTER-DATA]\r\nF:(A)\r\n")
    os.truncate(large, 16 * 1024 * 1024 + 1)
    for kfl, message in [(cyclic, b"Cyclic filter references not allowed."),
                         (large, b"larger than the limit of 16777216 bytes")]:
        result = run(path, "--filter-set", kfl, "--filter", "A")
        assert result.returncode == 4 and result.stdout == b""
        assert message in result.stderr and result.stderr.count(b"\n") == 1


def test_announced_names_by_their_number(tmp_path):
    """Names holding "' (" and announcements that skip an index (one dropped) name the right
    modules; an index without a name is shown by its number, also to --module."""
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(2, 1709287200, 0, 0, b"Module 'x' (y' (2) not registered explicitely."),
                                (2, 1709287200, 0, 0, b"Module 'Ui' (4) not registered explicitely."),
                                (1, 1709287200, 2, 2, b"one"), (1, 1709287200, 3, 2, b"two"),
                                (1, 1709287200, 4, 2, b"three"), (1, 1709287200, 65535, 2, b"four")]))
    lines = [json.loads(line) for line in run(path, "--format", "jsonl").stdout.splitlines()]
    assert [(e["module"], e["text"]) for e in lines[2:]] == \
        [("x' (y", "one"), ("3", "two"), ("Ui", "three"), ("65535", "four")]
    assert texts_of(run(path, "--format", "jsonl", "--module", "3")) == ["two"]


def test_a_run_of_many_files_is_read_in_one_listing(tmp_path):
    """Ten thousand files in one run (each next file once looked for by listing the run anew)."""
    run_dir = tmp_path / "Chan" / "LOG_2024_03_01" / "RUN20240301100000"
    run_dir.mkdir(parents=True)
    count = 10000
    for n in range(count):
        (run_dir / f"{20240301000000 + n:014d}.klf").write_bytes(
            klf_bytes([(1, 1709287200 + n, 1, 2, b"entry %d" % n)]))
    shown = texts_of(run(tmp_path / "Chan", "--format", "jsonl", timeout=120))
    assert shown == [f"entry {n}" for n in range(count)]


@pytest.mark.parametrize("last_byte, code", [(None, 0), (b"\x07", 6)])
def test_a_sparse_tail_is_judged_by_bounded_windows(tmp_path, last_byte, code):
    """A terabyte of holes after one record: padding, judged without reading it all; a byte at
    the very end is damage."""
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(1, 1709287200, 1, 2, b"only")]))
    # ThreadSanitizer's share of the address space cannot always place a terabyte mapping (the
    # reader maps a file whole); 64 GB of holes still take over a minute to read in full.
    size = 1 << (36 if "TSAN_OPTIONS" in os.environ else 40)
    os.truncate(path, size)
    if last_byte is not None:
        with open(path, "r+b") as file:
            file.seek(size - 1)
            file.write(last_byte)
    result = run(path, "--format", "jsonl", timeout=120)
    assert result.returncode == code, result.stderr
    assert [json.loads(line)["text"] for line in result.stdout.splitlines()] == ["only"]


def test_layout_controls_are_escaped_on_a_terminal(tmp_path):
    controls = ["\u202a", "\u202b", "\u202c", "\u202d", "\u202e", "\u2066", "\u2067", "\u2068",
                "\u2069", "\u200b", "\u200c", "\u200d", "\u200e", "\u200f", "\u2060", "\ufeff",
                "\u2028", "\u2029"]
    case = "evil\u202ecase"
    text = "x".join(controls) + " caf\u00e9 \u05d0"
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(1, 1709287200, 1, 3, text.encode())],
                               cases=("UNREG MOD", "UNREG CASE", "DELETED LOGMSGS", case.encode())))
    shown = run_on_terminal(path).decode("utf-8")
    assert not set(controls) & set(shown)
    assert "evil\\u202ecase" in shown and "x\\u2028x\\u2029 caf\u00e9 \u05d0" in shown
    # Piped, the bytes pass unchanged.
    assert text.encode() in run(path).stdout


def test_names_beyond_the_name_limit_are_cut_and_marked(tmp_path):
    long_name = "a" + "\u00e4" * 600 + "rest" * 250000  # 1 MB; the limit falls inside a "\u00e4"
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(1, 1709287200, 2, 2, b"entry")] * 3,
                               modules=("LOG", "App", long_name.encode())))
    cut = "a" + "\u00e4" * 511 + "\u2026"
    printed = run(path).stdout.decode().splitlines()
    assert len(printed) == 3 and all(line.split("\t")[2] == cut for line in printed)
    lines = [json.loads(line) for line in run(path, "--format", "jsonl").stdout.splitlines()]
    assert [line["module"] for line in lines] == [cut] * 3
    assert f"module {cut}\t3\n" in run(path, "--stats").stdout.decode()
