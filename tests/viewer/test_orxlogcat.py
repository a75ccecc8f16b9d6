"""orxlogcat as a user runs it: printing, filters, exit codes, terminal safety, export, and
following a channel that another process writes."""

import collections
import datetime
import json
import os
import pathlib
import pty
import re
import signal
import struct
import subprocess
import sys
import time
import tty

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).parents[1] / "support"))
import hostile_inputs  # noqa: E402

ORXLOGCAT = os.environ["ORXLOGCAT"]
WRITER = os.environ["KLF_TEST_WRITER"]
DEMO = os.environ["ORXDEMO"]
DEMO_CONFIG = pathlib.Path(__file__).parents[2] / "examples" / "demo.kcf"


def klf_bytes(records, modules=("LOG", "App"), cases=("UNREG MOD", "UNREG CASE", "Start")):
    """A KLF file: records are (level, time, module index, case index, text bytes)."""
    def encoded(name):
        return name if isinstance(name, bytes) else name.encode()
    lines = [b"[LOG-HEADER]", b"LogInfo=", b"Computer=host", b"Application=app",
             b"LogChannel=Chan", b"Modules=" + b"".join(encoded(m) + b"\t" for m in modules),
             b"Cases=" + b"".join(encoded(c) + b"\t" for c in cases), b"[LOG-DATA]"]
    data = b"".join(line + b"\x00\n" for line in lines)
    for level, stamp, module, case, text in records:
        data += struct.pack("<HIHHHH", level, stamp, module, case, len(text) + 1, 0) + text + b"\0"
    return data


def run(*args, **kwargs):
    return subprocess.run([ORXLOGCAT, *map(str, args)], capture_output=True, **kwargs)


@pytest.fixture
def sample(tmp_path):
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(1, 1709287200, 1, 2, b"started"),
                                (6, 1709287260, 1, 2, b"disk \x1b[31mred\x07 full\r"),
                                (8, 1709287320, 0, 0, b"Module 'Net' (2) not registered explicitely."),
                                (2, 1709287380, 2, 2, b"net warning")]))
    return path


def test_prints_the_text_body_layout_and_json_lines(sample):
    env = dict(os.environ, TZ="UTC")
    text = run(sample, env=env)
    assert text.returncode == 0 and text.stderr == b""
    assert text.stdout.split(b"\n")[0] == b"I---\t01.03.2024 10:00:00\tApp\tStart\tstarted"
    # Not a terminal: the bytes pass unchanged.
    assert b"\x1b[31mred\x07 full\r" in text.stdout
    lines = [json.loads(line) for line in run(sample, "--format", "jsonl", env=env).stdout.splitlines()]
    assert lines[1] == {"time": "2024-03-01T10:01:00+00:00", "level": 6, "levels": "-WE-",
                        "module": "App", "case": "Start", "text": "disk \x1b[31mred\x07 full\r"}
    assert lines[3]["module"] == "Net"


@pytest.mark.parametrize("args, texts", [
    (["--level", "6"], ["disk", "net warning"]),
    (["--level", "=6"], ["disk"]),
    (["--level", "WE"], ["disk", "net warning"]),
    (["--since", "1.3.2024 10:01:00", "--until", "2024-03-01T10:02:00Z"], ["disk", "Module"]),
    (["--module", "Net", "--module", "App", "--case", "Start"], ["started", "disk", "net warning"]),
    (["--grep", "net"], ["net warning"]),
    (["--grep", "^(st|ne)", "-E"], ["started", "net warning"]),
])
def test_filters(sample, args, texts):
    result = run(sample, "--format", "jsonl", *args, env=dict(os.environ, TZ="UTC"))
    assert result.returncode == 0, result.stderr
    shown = [json.loads(line)["text"] for line in result.stdout.splitlines()]
    assert [t.split(" ")[0] for t in shown] == [t.split(" ")[0] for t in texts]


def test_filter_set_file(sample, tmp_path):
    kfl = tmp_path / "set.kfl"
    kfl.write_bytes(b"[FILTER-COMMENT]\r\n[FILTER-DATA]\r\nF:(Warnings)\r\n\tR:(Net only)\r\n"
                    b"F:(Net only)\r\n\tM:(Net)\r\n")
    result = run(sample, "--filter-set", kfl, "--filter", "Warnings")
    assert result.returncode == 0
    assert result.stdout.endswith(b"\tNet\tStart\tnet warning\n") and result.stdout.count(b"\n") == 1
    unknown = run(sample, "--filter-set", kfl, "--filter", "Nope")
    assert unknown.returncode == 4 and unknown.stderr.count(b"\n") == 1


def test_errors_have_one_line_and_their_own_exit_code(sample, tmp_path):
    (tmp_path / "plain.txt").write_text("hello\n")
    damaged = tmp_path / "damaged.klf"
    damaged.write_bytes(sample.read_bytes()[:-5])
    cases = [([tmp_path / "absent.klf"], 2), ([tmp_path / "plain.txt"], 3),
             ([sample, "--since", "1.3.2024 10:00"], 5), ([sample, "--level", "16"], 1),
             ([sample, "--bogus"], 1), ([damaged], 6)]
    for args, code in cases:
        result = run(*args)
        assert result.returncode == code, (args, result.stderr)
        assert result.stderr.startswith(b"orxlogcat: ") and result.stderr.count(b"\n") == 1
    result = run(damaged)
    assert b"damaged or incomplete from byte" in result.stderr
    assert result.stdout.count(b"\n") >= 3  # what precedes the damage is printed


def run_on_terminal(*args):
    """orxlogcat's standard output when it is a terminal (a pseudo-terminal whose line
    discipline is raw, so that the bytes arrive as written)."""
    controller, terminal = pty.openpty()
    tty.setraw(terminal)
    process = subprocess.Popen([ORXLOGCAT, *map(str, args)], stdout=terminal,
                               stderr=subprocess.PIPE)
    os.close(terminal)
    output = b""
    while True:
        try:
            chunk = os.read(controller, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    process.wait()
    os.close(controller)
    return output


def test_control_characters_are_escaped_on_a_terminal(sample):
    output = run_on_terminal(sample)
    assert b"disk \\e[31mred\\a full\\r" in output
    assert b"\x1b" not in output and b"\x07" not in output


def test_hostile_content_is_neutralised_on_a_terminal(tmp_path):
    rows = hostile_inputs.load()
    # Names as the library's writer puts them into the header.
    names = [row.value.replace(b"\t", b" ").replace(b"\r", b" ").replace(b"\n", b" ")
             for row in rows if "n" in row.where]
    # Texts cut to the longest a record carries, as the library's writer cuts them.
    texts = [row.value[:65534] for row in rows if "t" in row.where]
    records = [(1, 1709287200, 1, 0, text) for text in texts]
    records += [(2, 1709287200, 2 + i, 3 + i, b"named") for i in range(len(names))]
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes(records, modules=[b"LOG", b"App", *names],
                               cases=[b"UNREG MOD", b"UNREG CASE", b"Start", *names]))
    output = run_on_terminal(path)
    assert output.count(b"\n") == len(records) + sum(text.count(b"\n") for text in texts)
    output.decode("utf-8")  # nothing that is not UTF-8 reaches the terminal
    controls = set(range(0x20)) - {ord("\t"), ord("\n")} | {0x7F}
    assert not controls & set(output)
    assert not re.search("[\x80-\x9f]", output.decode("utf-8"))
    for row in rows:
        if "v" in row.where:
            assert row.value in output
    # Piped, every entry is one JSON line holding the text up to its first NUL.
    lines = run(path, "--format", "jsonl").stdout.splitlines()
    shown = [json.loads(line)["text"] for line in lines[:len(texts)]]
    assert shown == [text.split(b"\0")[0].decode("utf-8", "replace") for text in texts]


def test_stats_and_export(sample, tmp_path):
    stats = run(sample, "--stats").stdout.decode()
    assert "entries\t4\n" in stats and "level warning\t2\n" in stats and "module Net\t1\n" in stats
    html = tmp_path / "out.HTML"
    assert run(sample, "--output", html).returncode == 0
    assert b"net warning" in html.read_bytes() and b"<" in html.read_bytes()
    klf = tmp_path / "out.klf"
    assert run(sample, "--output", klf, "--level", "2").returncode == 0
    again = run(klf, "--format", "jsonl")
    assert [json.loads(line)["module"] for line in again.stdout.splitlines()] == ["App", "Net"]


@pytest.mark.parametrize("args", [[], ["--level", "W"], ["--grep", "net"]])
def test_stats_count_what_is_printed(sample, tmp_path, args):
    """Over files that number their modules differently, --stats counts the entries the print
    shows: per level bit, per module and case name (a number without a name counts as that number), and the
    first and last time."""
    other = tmp_path / "20240301110000.klf"
    other.write_bytes(klf_bytes([(2, 1709290800, 1, 2, b"db warning"),
                                 (3, 1709280000, 9, 2, b"net, no module name")],
                                modules=("LOG", "Db", "App")))
    inputs = [sample, other]
    printed = [json.loads(line) for line in
               run(*inputs, "--format", "jsonl", *args).stdout.splitlines()]
    expected = [f"entries\t{len(printed)}"]
    for bit, name in enumerate(("info", "warning", "error", "alarm")):
        expected.append(f"level {name}\t{sum(1 for e in printed if e['level'] & 1 << bit)}")
    for key in ("module", "case"):
        counts = collections.Counter(entry[key] for entry in printed)
        expected += [f"{key} {name}\t{count}" for name, count in sorted(counts.items())]
    times = sorted(datetime.datetime.fromisoformat(entry["time"]) for entry in printed)
    stats = run(*inputs, "--stats", *args).stdout.decode().splitlines()
    assert stats[:len(expected)] == expected
    assert [datetime.datetime.fromisoformat(line.split("\t")[1]) for line in stats[len(expected):]] \
        == [times[0], times[-1]]


def test_export_goes_only_into_an_existing_directory(sample, tmp_path):
    """Into a directory that does not exist: a one-line error, exit code 7, nothing created. A
    relative name is shown in the file as its absolute path."""
    work = tmp_path / "work"
    work.mkdir()
    failed = run(sample, "-o", "missing/dir/x.txt", cwd=work)
    assert failed.returncode == 7
    error = failed.stderr.decode()
    assert error.count("\n") == 1 and "missing/dir/x.txt': its directory does not exist" in error
    assert list(work.iterdir()) == []
    assert run(sample, "-o", "x.txt", cwd=work).returncode == 0
    assert f"File: {work}/x.txt".encode() in (work / "x.txt").read_bytes()


def test_printed_lines_are_the_text_writer_body_lines(sample, tmp_path):
    """The default print and a text export through the library's text writer agree line by line
    (the export adds its header and footer around the same body lines)."""
    env = dict(os.environ, TZ="UTC")
    printed = run(sample, env=env).stdout.decode()
    exported = tmp_path / "out.txt"
    assert run(sample, "--output", exported, env=env).returncode == 0
    written = exported.read_bytes().decode().replace("\r\n", "\n")
    assert printed in written


def test_demo_klf_files_print_as_its_text_channel_wrote_them(tmp_path):
    """The demo sends StdLog's messages (KLF) to the text channel Text too: orxlogcat's print of
    the KLF files is the body of Text's files, byte for byte."""
    env = dict(os.environ, TZ="UTC")
    subprocess.run([DEMO, "--config", DEMO_CONFIG, "--dir", tmp_path], check=True, capture_output=True, env=env, timeout=60)
    title = "Level\tTime               \tModule\tCase\tText\n"
    footer = "-" * 80 + "\n"
    written = ""
    for path in sorted((tmp_path / "Log" / "Text").rglob("*.txt")):
        text = path.read_bytes().decode().replace("\r\n", "\n")
        body = text[text.index(title) + len(title):]
        written += body[:body.rindex(footer)]
    printed = run(tmp_path / "Log" / "StdLog", env=env)
    assert printed.returncode == 0, printed.stderr
    assert printed.stdout.decode().count(" of 25, ") == 75  # every step of the three workers
    # Each channel announces a new name when it first meets it, so against other threads'
    # messages the two channels' announcements may stand at different places.
    printed_rest, printed_notices = split_name_notices(printed.stdout.decode())
    written_rest, written_notices = split_name_notices(written)
    assert printed_rest == written_rest
    assert printed_notices == written_notices and printed_notices


def split_name_notices(text):
    """Splits a print into its lines without the library's name notices and the sorted notices."""
    lines = text.splitlines(keepends=True)
    notice = re.compile(r"^-W--\t[^\t]*\tLOG\tUNREG (MOD|CASE)\t")
    return ("".join(line for line in lines if not notice.match(line)),
            sorted(notice.sub("", line) for line in lines if notice.match(line)))


def test_follow_shows_every_message_once_across_file_switches_and_runs(tmp_path):
    # A full file is closed only once the clock has left the second of its name: each run lasts
    # three seconds or more, so it switches files at least twice.
    runs, per_run = 2, 150
    writer = subprocess.Popen([WRITER, str(tmp_path), str(runs), str(per_run), "20"])
    while not (tmp_path / "Live").exists() and writer.poll() is None:
        time.sleep(0.01)
    reader = subprocess.Popen([ORXLOGCAT, "--follow", "--format", "jsonl", str(tmp_path / "Live")],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert writer.wait(timeout=120) == 0
    expected = [f"message {n} " for n in range(runs * per_run)]
    seen = []
    deadline = time.time() + 30
    os.set_blocking(reader.stdout.fileno(), False)
    data = b""
    while time.time() < deadline:
        chunk = reader.stdout.read()
        if chunk:
            data += chunk
        # Only whole lines: the pipe may hold the start of the next one.
        seen = [json.loads(line)["text"] for line in data.split(b"\n")[:-1]]
        seen = [text[:text.index(" ", 8) + 1] for text in seen if text.startswith("message ")]
        if len(seen) >= len(expected):
            break
        time.sleep(0.2)
    reader.send_signal(signal.SIGINT)
    assert reader.wait(timeout=10) == 0
    assert seen == expected
    files = list((tmp_path / "Live").rglob("*.klf"))
    runs_seen = {f.parent for f in files}
    assert len(files) > 2 * runs and len(runs_seen) == runs
