"""A client whose log server is absent, stopped or silent: every application call returns within
its bound, what the client cannot deliver by its close goes to the channel's spool, and the next
process that opens the channel delivers it, each message exactly once and in order."""

import os
import pathlib
import signal
import socket
import struct
import subprocess
import threading
import time

import pytest

from conftest import program, server_records, texts_of, wait_until

# Far above every configured bound below, far below the 30 s and more a call could block before.
CALL_BOUND_S = 15.0

# The client's names are known in advance: the engine's notices of new names, which the server
# output never sends, cannot be among what a strategy drops and notes.
TIMEOUTS = """\
PreRegisteredModules = c
PreRegisteredCases = Seq
ServerConnectTimeout = 500
ServerHelloTimeout = 500
ServerReplyTimeout = 500
RemoteCloseTime = {close}
"""


def configure(client_config, close_ms=1000, extra=""):
    client_config.write_text(client_config.read_text() + TIMEOUTS.format(close=close_ms) + extra)
    return client_config


def probe(env, config, name, count, pause_us=0, *options):
    return subprocess.Popen([program("ORX_REMOTE_PROBE"), str(config), name, str(count),
                             str(pause_us), *options], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


def calls(process, timeout=120):
    """{call: (ms, code, text)} of a finished probe client."""
    out, err = process.communicate(timeout=timeout)
    result = {}
    for line in out.splitlines():
        call, ms, code, text = (line.split(" ", 3) + [""])[:4]
        result[call] = (int(ms), int(code), text)
    return result, err


def spool_files(env):
    directory = pathlib.Path(env["XDG_STATE_HOME"], "orxlog", "spool")
    return sorted(directory.glob("*.spool")) if directory.exists() else []


def delivered(workdir, name):
    return texts_of(server_records(workdir), name)


def assert_exactly_once_in_order(workdir, name, count):
    assert delivered(workdir, name) == [f"{name} {i}" for i in range(count)]


def test_server_down_across_the_close_spools_and_a_later_process_delivers_exactly_once(
        server, env, client_config, tmp_path):
    configure(client_config)
    server.start()
    go = tmp_path / "close-now"
    client = probe(env, client_config, "first", 3000, 1000, "--wait", str(go))
    assert wait_until(lambda: delivered(tmp_path, "first"), timeout=30)
    server.kill()
    assert len(delivered(tmp_path, "first")) < 3000
    go.touch()
    result, err = calls(client)
    assert client.returncode == 0, err
    ms, code, text = result["close"]
    assert ms < CALL_BOUND_S * 1000
    spools = spool_files(env)
    assert len(spools) == 1
    # orxlogcat prints the spool: the tail of the stream, numbered on from what the server has.
    cat = subprocess.run([program("ORXLOGCAT"), "--spool", str(spools[0])], capture_output=True,
                         text=True, timeout=60)
    assert cat.returncode == 0, cat.stderr
    rows = [line.split("\t") for line in cat.stdout.splitlines()]
    spooled = [row[-1] for row in rows]
    assert spooled and spooled == [f"first {i}" for i in range(3000 - len(spooled), 3000)]
    assert [int(row[1]) for row in rows] == list(range(3001 - len(spooled), 3001))
    assert len({row[0] for row in rows}) == 1 and len(rows[0][0]) == 32
    assert code == -1210 and text.startswith(
        f"Logchannel 'ToServer': {len(spooled)} messages not delivered at close, kept in the "
        f"spool {spools[0]} (Cannot"), text

    # The server comes back only now; a second process of the same configuration delivers the
    # spool before anything of its own.
    server.start()
    second = probe(env, client_config, "second", 10)
    result, err = calls(second)
    assert second.returncode == 0, err
    server.stop()
    assert_exactly_once_in_order(tmp_path, "first", 3000)
    assert_exactly_once_in_order(tmp_path, "second", 10)
    assert spool_files(env) == []


def test_an_unreadable_spool_is_set_aside_and_kept(server, env, client_config, tmp_path):
    configure(client_config)
    server.start()
    first = probe(env, client_config, "first", 1)
    assert calls(first)[0]["open"][1] == 0
    # A damaged spool of this channel: the next process keeps it under another name.
    directory = pathlib.Path(env["XDG_STATE_HOME"], "orxlog", "spool")
    directory.mkdir(parents=True, exist_ok=True)
    name = next(iter(directory.glob("*.lock"))).name[:-len(".lock")]
    (directory / name).write_bytes(b"ORXSPOL1\x05\x00")
    second = probe(env, client_config, "second", 5)
    result, err = calls(second)
    assert second.returncode == 0, err
    server.stop()
    aside = list(directory.glob(name + ".unreadable-*"))
    assert len(aside) == 1 and aside[0].read_bytes() == b"ORXSPOL1\x05\x00"
    assert_exactly_once_in_order(tmp_path, "second", 5)


class FakeServer:
    """Listens on the server's socket path; answers the first exchange (or not) and then the
    first request with `reply` bytes (or nothing), holding every connection open."""

    def __init__(self, path, hello, reply):
        self.path = path
        self.hello = hello
        self.reply = reply
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.listener.bind(path)
        self.listener.listen(16)
        self.connections = []
        self.stop = False
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        self.listener.settimeout(0.1)
        while not self.stop:
            try:
                connection, _ = self.listener.accept()
            except socket.timeout:
                continue
            self.connections.append(connection)
            threading.Thread(target=self.answer, args=(connection,), daemon=True).start()

    @staticmethod
    def read_frame(connection):
        data = b""
        while len(data) < 4:
            data += connection.recv(4 - len(data))
        size = struct.unpack("<I", data)[0]
        while len(data) < 4 + size:
            data += connection.recv(4 + size - len(data))

    def answer(self, connection):
        try:
            self.read_frame(connection)
            if not self.hello:
                return
            payload = b"ORXL" + struct.pack("<HHI", 0, 2, 0)
            connection.sendall(struct.pack("<I", len(payload)) + payload)
            self.read_frame(connection)
            connection.sendall(self.reply)
        except OSError:
            pass

    def close(self):
        self.stop = True
        self.thread.join()
        for connection in self.connections:
            connection.close()
        self.listener.close()


FAKES = {
    "accepts and never answers": dict(hello=False, reply=b""),
    "announces an 8 MiB reply and sends 100 bytes": dict(
        hello=True, reply=struct.pack("<I", 8 << 20) + b"x" * 100),
}


@pytest.mark.parametrize("behaviour", FAKES, ids=list(FAKES))
def test_a_silent_server_bounds_opening_the_channel(server, env, client_config, behaviour):
    configure(client_config)
    fake = FakeServer(server.socket, **FAKES[behaviour])
    try:
        client = probe(env, client_config, "c", 10)
        result, err = calls(client)
    finally:
        fake.close()
    assert client.returncode == 1
    ms, code, text = result["open"]
    assert ms < CALL_BOUND_S * 1000
    assert code == -1102 and "timed out" in text, text


def test_a_stopped_server_bounds_every_call_and_loses_nothing(server, env, client_config,
                                                              tmp_path):
    configure(client_config)
    server.start()
    go = tmp_path / "close-now"
    client = probe(env, client_config, "c", 4000, 0, "--current", "--wait", str(go))
    assert wait_until(lambda: (tmp_path / "log" / "Shared").exists(), timeout=30)
    server.process.send_signal(signal.SIGSTOP)
    try:
        go.touch()
        result, err = calls(client)
    finally:
        server.process.send_signal(signal.SIGCONT)
    assert client.returncode == 0, err
    for call in ("open", "sent", "current", "close", "deinitialize"):
        assert result[call][0] < CALL_BOUND_S * 1000, (call, result[call])
    # The stopped server may still write what reached it before it stopped; the spool goes again
    # under the same numbers and the server leaves out what it has.
    second = probe(env, client_config, "second", 0)
    calls(second)
    server.stop()
    assert_exactly_once_in_order(tmp_path, "c", 4000)
    assert spool_files(env) == []


STRATEGIES = {
    "DelOldMsg": "UseStrategyDelOldMsg = true\n",
    "BlockSend": "UseStrategyBlockSend = true\n",
    "Nothing": "UseStrategyNothing = true\n",
}


def noted_drops(workdir):
    total = 0
    for module, case, text in server_records(workdir):
        if module == "LOG" and case == "DELETED LOGMSGS":
            total += int(text.rsplit(" ", 1)[1].rstrip("."))
    return total


@pytest.mark.parametrize("strategy", STRATEGIES, ids=list(STRATEGIES))
def test_delivered_and_noted_add_up_to_sent_when_the_server_stops_past_its_reply_timeout(
        server, env, client_config, tmp_path, strategy):
    count = 30000
    configure(client_config, close_ms=10000,
              extra="LogWriteBufferSize = 2000\n" + STRATEGIES[strategy])
    server.start()
    client = probe(env, client_config, "c", count, 20)
    assert wait_until(lambda: delivered(tmp_path, "c"), timeout=30)
    server.process.send_signal(signal.SIGSTOP)
    time.sleep(2.0)  # four reply timeouts: the client reconnects again and again
    server.process.send_signal(signal.SIGCONT)
    result, err = calls(client)
    assert client.returncode == 0, err
    server.stop()
    texts = delivered(tmp_path, "c")
    numbers = [int(text.split()[1]) for text in texts]
    assert numbers == sorted(set(numbers)), "duplicated or out of order"
    assert len(numbers) + noted_drops(tmp_path) == count
    if strategy != "DelOldMsg":
        assert len(numbers) == count
    assert spool_files(env) == []
