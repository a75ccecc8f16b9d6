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
                        "module": "App", "case": "Start", "text": "disk \x1b[31mred\x07 full\r",
                        "params": {}, "host": "host", "application": "app", "channel": "Chan"}
    assert lines[3]["module"] == "Net"


@pytest.mark.parametrize("args, texts", [
    (["--level", "6"], ["disk", "net warning"]),
    (["--level", "=6"], ["disk"]),
    (["--level", "WE"], ["disk", "net warning"]),
    (["--level", "warning"], ["disk", "net warning"]),
    (["--level", "Error+"], ["disk", "Module"]),
    (["--level", "=alarm"], ["Module"]),
    (["--level", "=error+"], []),
    (["--level", "info+"], ["started", "disk", "Module", "net warning"]),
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
             ([sample, "--level", "IW+"], 1), ([sample, "--level", "fatal"], 1),
             ([sample, "--bogus"], 1), ([damaged], 6)]
    for args, code in cases:
        result = run(*args)
        assert result.returncode == code, (args, result.stderr)
        assert result.stderr.startswith(b"orxlogcat: ") and result.stderr.count(b"\n") == 1
    result = run(damaged)
    assert b"damaged or incomplete from byte" in result.stderr
    assert result.stdout.count(b"\n") >= 3  # what precedes the damage is printed


def run_on_terminal(*args, colour=False):
    """orxlogcat's standard output when it is a terminal (a pseudo-terminal whose line
    discipline is raw, so that the bytes arrive as written); NO_COLOR set unless colour."""
    controller, terminal = pty.openpty()
    tty.setraw(terminal)
    env = dict(os.environ, NO_COLOR="1")
    if colour:
        del env["NO_COLOR"]
    process = subprocess.Popen([ORXLOGCAT, *map(str, args)], stdout=terminal,
                               stderr=subprocess.PIPE, env=env)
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


def test_levels_are_coloured_on_a_terminal_only(sample):
    coloured = run_on_terminal(sample, colour=True)
    assert b"\x1b[32mI---\x1b[0m\t" in coloured and b"\x1b[1;31m-WE-\x1b[0m\t" in coloured
    assert b"\x1b[1;97;41m---A\x1b[0m\t" in coloured and b"\x1b[33m-W--\x1b[0m\t" in coloured
    assert b"disk \\e[31mred\\a full\\r" in coloured  # the text's own escapes stay inert
    assert b"\x1b[" not in run_on_terminal(sample)  # NO_COLOR
    assert b"\x1b[32m" not in run(sample, env=dict(os.environ, NO_COLOR="")).stdout  # piped


def test_json_lines_carry_parameters_and_the_file_header(tmp_path):
    block = b"\n" + b"=" * 80 + b"\nLogMsg-Parameter(s): amount=12.5, note=a, b=c, who=ann"
    path = tmp_path / "20240301100000.klf"
    path.write_bytes(klf_bytes([(1, 1709287200, 1, 2, b"order placed" + block),
                                (2, 1709287260, 1, 2, b"no parameters")]))
    printed = run(path, "--format", "jsonl")
    assert printed.returncode == 0, printed.stderr
    first, second = [json.loads(line) for line in printed.stdout.splitlines()]
    assert first["text"] == "order placed"
    assert first["params"] == {"amount": "12.5", "note": "a, b=c", "who": "ann"}
    assert (first["host"], first["application"], first["channel"]) == ("host", "app", "Chan")
    assert second["text"] == "no parameters" and second["params"] == {}
    # The same lines into a file: by the format, or by the extension.
    for args, name in [(["--format", "jsonl"], "out.txt"), ([], "out.jsonl"), ([], "o.ndjson")]:
        result = run(path, *args, "-o", tmp_path / name)
        assert result.returncode == 0 and result.stdout == b"", result.stderr
        assert (tmp_path / name).read_bytes() == printed.stdout, name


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


@pytest.mark.parametrize("kind", ["symlink", "fifo", "device", "directory", "stdout"])
def test_export_never_replaces_what_stands_at_the_output(sample, tmp_path, kind):
    """A link's target is written and the link kept, a FIFO is written and stays a FIFO, a
    character device stays a device, a directory is refused, "-" is standard output."""
    target = tmp_path / "real.txt"
    output = {"symlink": tmp_path / "link.txt", "fifo": tmp_path / "pipe.txt",
              "device": pathlib.Path("/dev/null"), "directory": tmp_path, "stdout": "-"}[kind]
    if kind == "symlink":
        target.write_bytes(b"old")
        output.symlink_to(target.name)
    if kind == "fifo":
        os.mkfifo(output)
        reader = subprocess.Popen(["cat", str(output)], stdout=subprocess.PIPE)
    result = run(sample, "-o", output, timeout=60)
    if kind == "directory":
        assert result.returncode == 7 and b"is a directory" in result.stderr
        return
    assert result.returncode == 0, result.stderr
    if kind == "symlink":
        assert output.is_symlink() and b"net warning" in target.read_bytes()
    if kind == "fifo":
        assert b"net warning" in reader.communicate(timeout=60)[0]
        assert pathlib.Path(output).is_fifo()
    if kind == "device":
        assert pathlib.Path("/dev/null").is_char_device()
    if kind == "stdout":
        assert b"net warning" in result.stdout and not (tmp_path / "-").exists()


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
    # messages the two channels' announcements may stand at different places; and a channel and
    # its forward target keep each sending thread's order, not one order across the threads (each
    # worker logs under a module of its own).
    printed_rest, printed_notices = split_name_notices(printed.stdout.decode())
    written_rest, written_notices = split_name_notices(written)
    assert lines_by_module(printed_rest) == lines_by_module(written_rest)
    assert printed_notices == written_notices and printed_notices


def lines_by_module(text):
    """The entries of a print (a line of level letters and what continues it) grouped by their
    module (the third field), each group in order."""
    groups, entry = {}, None
    for line in text.splitlines(keepends=True):
        if re.match(r"^[I-][W-][E-][A-]\t", line):
            entry = [line]
            groups.setdefault(line.split("\t")[2], []).append(entry)
        else:
            entry.append(line)
    return groups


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


class Follower:
    """orxlogcat --follow on a path, its printed texts read as they come."""

    def __init__(self, path):
        self.process = subprocess.Popen([ORXLOGCAT, "--follow", "--format", "jsonl", str(path)],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.data = b""

    def texts(self):
        chunk = self.process.stdout.read()
        if chunk:
            self.data += chunk
        return [json.loads(line)["text"] for line in self.data.split(b"\n")[:-1]]

    def wait_for(self, last, timeout=20):
        """The texts printed once the text `last` was printed."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            texts = self.texts()
            if last in texts:
                return texts
            time.sleep(0.05)
        return self.texts()

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        return self.process.wait(timeout=10)


def entries(*texts, stamp=1709287200):
    return klf_bytes([(1, stamp + n, 1, 2, text.encode()) for n, text in enumerate(texts)])


def record_bytes(text, stamp=1709287300):
    return entries(text, stamp=stamp)[len(entries()):]


def cut_and_regrown(run):
    path = run / "20240301100000.klf"
    path.write_bytes(entries("E0", "E1"))
    yield path, "E1"
    # Cut and written again, longer, between two polls (one write after the cut).
    path.write_bytes(entries("D0", "D1", "D2 is longer", "END"))


def record_rolled_back(run):
    path = run / "20240301100000.klf"
    complete = entries("E0", "E1")
    path.write_bytes(complete + record_bytes("torn record")[:9])
    yield path, "E1"
    os.truncate(path, len(complete))
    # The reader polls (every 500 ms) while the file is cut: nothing it prints tells of the poll.
    time.sleep(1.2)
    with open(path, "ab") as file:
        file.write(record_bytes("E2") + record_bytes("END"))


def renamed_within_its_run(run):
    first = run / "20240301100000.klf"
    first.write_bytes(entries("E0"))
    yield run.parents[1], "E0"
    renamed = run / "20240301100003.klf"
    first.rename(renamed)
    with open(renamed, "ab") as file:
        file.write(record_bytes("E1"))
    (run / "20240301100005.klf").write_bytes(entries("E2", "END"))


def deleted_and_created_again(run):
    path = run / "20240301100000.klf"
    path.write_bytes(entries("E0"))
    yield path, "E0"
    path.unlink()
    path.write_bytes(entries("D0 is longer than E0", "D1 as well", "END"))


@pytest.mark.parametrize("change, shown", [
    (cut_and_regrown, ["E0", "E1", "D0", "D1", "D2 is longer", "END"]),
    (record_rolled_back, ["E0", "E1", "E2", "END"]),
    (renamed_within_its_run, ["E0", "E1", "E2", "END"]),
    (deleted_and_created_again, ["E0", "D0 is longer than E0", "D1 as well", "END"]),
])
def test_follow_shows_every_entry_once_whatever_happens_to_the_file(tmp_path, change, shown):
    run = tmp_path / "Chan" / "LOG_2024_03_01" / "RUN20240301100000"
    run.mkdir(parents=True)
    steps = change(run)
    followed, first_shown = next(steps)
    follower = Follower(followed)
    try:
        assert follower.wait_for(first_shown)[-1] == first_shown
        next(steps, None)
        # An entry read twice comes before the last one.
        assert follower.wait_for("END") == shown
    finally:
        assert follower.stop() == 0


def test_merge_prints_several_logs_in_one_time_order_with_their_sources(tmp_path):
    # Each log numbers its own module names: module 1 is "Client" in one, "Server" in the other.
    client = tmp_path / "client.klf"
    client.write_bytes(klf_bytes([(1, 1709287200, 1, 2, b"c0"), (2, 1709287203, 1, 2, b"c1")],
                                 modules=("LOG", "Client")))
    run_directory = tmp_path / "Srv" / "LOG_2024_03_01" / "RUN20240301100000"
    run_directory.mkdir(parents=True)
    (run_directory / "20240301100000.klf").write_bytes(
        klf_bytes([(1, 1709287201, 1, 2, b"s0")], modules=("LOG", "Server")))
    (run_directory / "20240301100002.klf").write_bytes(
        klf_bytes([(1, 1709287203, 1, 2, b"s1"), (8, 1709287204, 1, 2, b"s2")],
                  modules=("LOG", "Server")))
    server = tmp_path / "Srv"
    result = run("--merge", "--format", "jsonl", client, server)
    assert result.returncode == 0, result.stderr
    shown = [json.loads(line) for line in result.stdout.splitlines()]
    assert [(e["source"], e["module"], e["text"]) for e in shown] == [
        (str(client), "Client", "c0"), (str(server), "Server", "s0"),
        (str(client), "Client", "c1"), (str(server), "Server", "s1"),
        (str(server), "Server", "s2")]
    # Text lines start with the source; filters apply to every input.
    result = run("--merge", "--level", "W", client, server)
    assert result.stdout.decode().split("\t")[0:2] == [str(client), "-W--"]
    assert len(result.stdout.splitlines()) == 1
    for refused in (["--follow"], ["--stats"], ["-o", tmp_path / "out.txt"]):
        assert run("--merge", *refused, client, server).returncode == 1
