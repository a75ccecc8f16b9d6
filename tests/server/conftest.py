"""Fixtures of the log server tests: a server process on a Unix socket in a fresh directory,
client configurations, and readers of the server's files."""

import os
import pathlib
import signal
import struct
import subprocess
import sys
import time

import pytest

TESTS_DIR = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(TESTS_DIR))

SERVER_CONFIG = """\
[StdLog]
LogDirectory = {log}/StdLog

[Shared]
LogDestination = TXT
LogDirectory = {log}/Shared
LogWritePeriod = 1
LogMaxFileSizeKB = 100000

[Klf]
LogDestination = KLF
LogDirectory = {log}/Klf
LogWriteBufferSize = 1000000
"""

CLIENT_CONFIG = """\
[StdLog]
LogDirectory = {log}/client

[ToServer]
LogDestination = SVRCOM
ServerLogChannelName = Shared
LogWritePeriod = 1
"""

SETTINGS_FILE = ("Kelvo Software", "Kelvo Logging 2.conf")
SETTINGS_SECTION = "[OrxLogServer/Settings]"


def program(variable):
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} not set (run through ctest)")
    return path


def wait_until(condition, timeout=10.0, step=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


class Server:
    """One orxlogserver process; start, stop (SIGTERM) and kill (SIGKILL) it any number of
    times."""

    def __init__(self, workdir, env):
        self.workdir = workdir
        self.env = env
        self.socket = str(workdir / "run" / "socket")
        self.config = workdir / "server.kcf"
        self.config.write_text(SERVER_CONFIG.format(log=workdir / "log"))
        self.process = None
        self.listening = []

    def start(self, *extra, persistent=True, with_config=True):
        args = [program("ORXLOGSERVER"), "--address", self.socket]
        args += ["--config", str(self.config)] if with_config else []
        args += ["--persistent"] if persistent else []
        self.process = subprocess.Popen(args + list(extra), env=self.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.listening = []
        self.errors = ""
        for _ in range(1 + sum(1 for a in extra if a == "--tcp")):
            line = self.process.stdout.readline()
            if "listening on" not in line:
                self.errors = self.process.stderr.read()
                raise AssertionError(f"server did not start: {line}{self.errors}")
            self.listening.append(line.split("listening on ", 1)[1].strip())
        return self

    def tcp_port(self):
        return int(next(a for a in self.listening if a.startswith("tcp:")).rsplit(":", 1)[1])

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        assert self.process.wait(timeout=30) == 0

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(timeout=10)


@pytest.fixture
def env(tmp_path):
    """The environment of servers and clients: private settings roots and the server's address."""
    environment = dict(os.environ)
    environment["ORX_MACHINE_SETTINGS_DIR"] = str(tmp_path / "machine")
    environment["ORX_USER_SETTINGS_DIR"] = str(tmp_path / "user")
    environment["ORXLOGSERVER_ADDRESS"] = "unix:" + str(tmp_path / "run" / "socket")
    environment["TMPDIR"] = str(tmp_path)
    # Spools of remote channels stay in the test's directory.
    environment["XDG_STATE_HOME"] = str(tmp_path / "state")
    return environment


@pytest.fixture
def server(tmp_path, env):
    instance = Server(tmp_path, env)
    yield instance
    if instance.process and instance.process.poll() is None:
        instance.kill()


@pytest.fixture
def client_config(tmp_path):
    path = tmp_path / "client.kcf"
    path.write_text(CLIENT_CONFIG.format(log=tmp_path / "log"))
    return path


def settings_path(env):
    return pathlib.Path(env["ORX_MACHINE_SETTINGS_DIR"], *SETTINGS_FILE)


def write_server_setting(env, name, value):
    path = settings_path(env)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(f"{SETTINGS_SECTION}\n{name}={value}\n")


def read_settings(env):
    values = {}
    for line in settings_path(env).read_text().splitlines():
        if "=" in line:
            name, value = line.split("=", 1)
            values[name.strip()] = value.strip()
    return values


def server_records(workdir, channel="Shared"):
    """The (module, case, text) of every record in a TXT channel's files, in file order."""
    records = []
    for path in sorted((workdir / "log" / channel).rglob("*.txt")):
        for line in path.read_text(errors="replace").splitlines():
            fields = line.split("\t")
            if len(fields) == 5 and fields[0] != "Level":
                records.append((fields[2], fields[3], fields[4]))
    return records


def klf_files(workdir, channel="Klf"):
    return sorted((workdir / "log" / channel).rglob("*.klf"))


def klf_texts(path):
    """The texts of a KLF file's records, in file order (docs/klf-format.md)."""
    data = path.read_bytes()
    at = data.index(b"[LOG-DATA]\0\n") + len(b"[LOG-DATA]\0\n")
    texts = []
    while at + 14 <= len(data):
        level, length = struct.unpack_from("<H", data, at)[0], struct.unpack_from("<H", data, at + 10)[0]
        if level == 0 or at + 14 + length > len(data):
            break
        texts.append(data[at + 14:at + 13 + length].decode(errors="replace"))
        at += 14 + length
    return texts


def texts_of(records, module):
    return [text for mod, case, text in records if mod == module and case == "Seq"]
