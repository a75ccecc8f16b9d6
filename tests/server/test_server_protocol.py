"""The protocol as docs/protocol.md gives it, spoken by the independent client
protocol_client.py to a real server: members, results and errors, pipelining, and faults that
close one connection and leave the others served."""

import grp
import os
import pathlib
import pwd
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

import pytest

from conftest import klf_files, klf_texts, server_records, wait_until
from protocol_client import *  # noqa: F403 (the member ids and encoders)


@pytest.fixture
def connect(server):
    server.start()
    clients = []

    def open_client(token="", versions=(1, 1)):
        client = ProtocolClient.unix(server.socket, token, versions)
        clients.append(client)
        return client

    yield open_client
    for client in clients:
        client.close()


def report(client):
    return client.call_string(GET_STATE_MSG_LIST_STR)


def test_hello_and_members_before_initialize(connect):
    client = connect()
    assert client.hello == (0, 1, "2.6.10.0")
    assert client.call_string(GET_VERSION_INFO_STR) == "2.6.10.0"
    assert client.call_bool(IS_INITIALIZED) is False
    assert client.call_short(QUICK_LOG_EX, long(0), string("M"), string("C"), string("T")) == -2
    assert client.call_short(LAST_ERROR_CODE) == -9000
    assert client.call_string(LAST_ERROR_DESCRIPTION) == \
        "Connection to OrxLogServer not initialized properly."
    assert client.call_bool(SHUTDOWN) is False
    assert client.call_bool(OPEN_LOG_CHANNEL, string("Shared")) is False
    assert client.call_string(LOG_CHANNEL_GET_CURRENT_LOG_FILE, string("Shared")) is None
    assert client.call(TEST).payload == b""


def test_initialize_open_write_and_list_channels(connect, server, tmp_path):
    client = connect()
    assert client.call_bool(INITIALIZE, string("first"))
    assert client.call_bool(SHUTDOWN) is False
    # Optional parameters left out: LEVEL_INFO into "StdLog", opened by the first Initialize.
    assert client.call_short(QUICK_LOG_EX, long(1700000000), string("M"), string("C"),
                             string("to StdLog")) == 0
    assert client.call_bool(OPEN_LOG_CHANNEL, string("Shared"))
    assert client.call_short(QUICK_LOG_EX, long(1700000000), string("Mod"), string("Case"),
                             string("x"), short(1), string("Nope")) == -1
    assert client.call_string(LAST_ERROR_DESCRIPTION) == "Server logchannel not open 'Nope'"
    written, result = client.batch("Shared", [record(3600, "Mod", "Case", f"b{i}", 4)
                                               for i in range(500)])
    assert (written, result) == (500, 0)
    assert client.call_short(LAST_ERROR_CODE) == 0
    names = [client.call_string(GET_LOG_CHANNEL_NAME, short(i)) for i in range(-1, 3)]
    assert names == ["", "StdLog", "Shared", ""]
    second = connect()
    assert second.call_bool(IS_INITIALIZED)
    assert second.call_bool(INITIALIZE, string("second"))
    assert second.call_bool(OPEN_LOG_CHANNEL, string("Shared"))
    lines = report(second).split("\r\n")
    assert [line[22:] for line in lines if line][1:] == [
        "OrxLogServer initialized (logchannel 'StdLog' opened)",
        f"Client 'first': connected. (pid {os.getpid()}, uid {os.getuid()})",
        "Client 'first': logchannel 'Shared' opened.",
        f"Client 'second': connected. (pid {os.getpid()}, uid {os.getuid()})",
    ]
    current = second.call_string(LOG_CHANNEL_GET_CURRENT_LOG_FILE, string("Shared"))
    assert current.startswith(str(tmp_path / "log" / "Shared")) and current.endswith(".txt")
    assert second.call_bool(CLOSE_LOG_CHANNEL, string("Shared"))
    assert second.call_string(GET_LOG_CHANNEL_NAME, short(1)) == ""
    server.stop()
    texts = [text for _, _, text in server_records(tmp_path) if text.startswith("b")]
    assert texts == [f"b{i}" for i in range(500)]


def test_pipelined_requests_are_answered_in_order(connect):
    client = connect()
    client.send(INITIALIZE, string("pipe"))
    client.send(OPEN_LOG_CHANNEL, string("Shared"))
    for i in range(50):
        client.send(QUICK_LOG_BATCH, string("Shared"), u32(1), record(0, "M", "C", f"p{i}"))
        client.send(GET_LOG_CHANNEL_NAME, short(i % 3))
    assert Reader(client.receive()).bool() and Reader(client.receive()).bool()
    for i in range(50):
        reader = Reader(client.receive())
        assert (reader.u32(), reader.short()) == (1, 0)
        assert Reader(client.receive()).string() == ["StdLog", "Shared", ""][i % 3]


def test_requests_held_back_behind_a_full_reply_queue_are_answered(connect):
    # Arriving in one piece, the requests behind the batch fill the queue of held replies; the
    # rest must be served once the batch is written, without the client sending anything more.
    client = connect()
    client.call_bool(INITIALIZE, string("held"))
    client.call_bool(OPEN_LOG_CHANNEL, string("Shared"))
    names = 200
    client.send_raw(request(QUICK_LOG_BATCH, string("Shared"), u32(1), record(0, "M", "C", "x")) +
                    b"".join(request(GET_LOG_CHANNEL_NAME, short(i % 2)) for i in range(names)))
    reader = Reader(client.receive())
    assert (reader.u32(), reader.short()) == (1, 0)
    for i in range(names):
        assert Reader(client.receive()).string() == ["StdLog", "Shared"][i % 2], f"reply {i}"


def test_the_counters_change_with_the_report_and_the_channel_list(connect):
    client = connect()
    before = [client.call_short(m) for m in (MODIFY_INDEX_LOG_SERVER,
                                             MODIFY_INDEX_LOG_CHANNEL_LIST,
                                             MODIFY_INDEX_STATE_MSG_LIST)]
    client.call_bool(INITIALIZE, string("count"))
    after = [client.call_short(m) for m in (MODIFY_INDEX_LOG_SERVER,
                                            MODIFY_INDEX_LOG_CHANNEL_LIST,
                                            MODIFY_INDEX_STATE_MSG_LIST)]
    # Two report lines and one channel ("StdLog").
    assert [a - b for a, b in zip(after, before)] == [3, 1, 2]


# The versions the faulty connection offers: a sequenced batch needs version 2.
V1, V2 = (1, 1), (1, 2)
FAULTS = [
    ("oversized", V1, struct.pack("<I", 8 * 1024 * 1024 + 1), "over the limit"),
    ("unknown member", V1, frame(struct.pack("<H", 77)), "unknown member 77"),
    ("bytes left over", V1, frame(struct.pack("<H", TEST) + b"x"), "malformed parameters"),
    ("invalid bool", V1, frame(struct.pack("<H", INITIALIZE) + b"\x05\x00\x00"), "malformed"),
    ("string past the end", V1, frame(struct.pack("<H", INITIALIZE) + u32(100) + b"ab"),
     "malformed parameters for member 2"),
    ("batch over the limit", V1,
     frame(struct.pack("<H", QUICK_LOG_BATCH) + string("Shared") + u32(65537)), "over the limit"),
    ("identity of 15 bytes", V2,
     frame(struct.pack("<H", QUICK_LOG_BATCH_SEQUENCED) + string(b"i" * 15) + long(1) +
           string("Shared") + u32(0)), "malformed parameters for member 102"),
    ("message number 0", V2,
     frame(struct.pack("<H", QUICK_LOG_BATCH_SEQUENCED) + string(b"i" * 16) + long(0) +
           string("Shared") + u32(0)), "malformed parameters for member 102"),
    ("sequenced batch on version 1", V1,
     frame(struct.pack("<H", QUICK_LOG_BATCH_SEQUENCED) + string(b"i" * 16) + long(1) +
           string("Shared") + u32(0)), "member 102 needs protocol version 2"),
]


@pytest.mark.parametrize("name,versions,data,reason", FAULTS, ids=[f[0] for f in FAULTS])
def test_a_faulty_frame_closes_only_its_connection(connect, name, versions, data, reason):
    bystander = connect()
    faulty = connect(versions=versions)
    faulty.send_raw(data)
    with pytest.raises(ConnectionError):
        faulty.receive()
    assert bystander.call(TEST).payload == b""
    lines = report(bystander)
    assert reason in lines and f"(pid {os.getpid()}" in lines


def test_a_batch_sent_again_is_written_once_also_by_a_restarted_server(server, tmp_path):
    identity = bytes(range(16))

    def send(first, numbers):
        with ProtocolClient.unix(server.socket, versions=(1, 2)) as client:
            assert client.hello[:2] == (0, 2)
            assert client.call_bool(INITIALIZE, string("seq"))
            assert client.call_bool(OPEN_LOG_CHANNEL, string("Shared"))
            records = [record(0, "M", "Seq", f"s{n}") for n in numbers]
            assert client.sequenced_batch(identity, first, "Shared", records) == (len(numbers), 0)

    server.start()
    send(1, [1, 2, 3])
    send(1, [1, 2, 3])
    send(2, [2, 3, 4, 5])
    # Stopped and started again: the numbers written are read back from the server's journal.
    server.stop()
    server.start()
    send(1, [1, 2, 3, 4, 5, 6])
    server.stop()
    assert [text for mod, case, text in server_records(tmp_path) if mod == "M"] == \
        [f"s{n}" for n in range(1, 7)]


def test_pipelined_batches_of_one_stream_are_each_answered_and_written_in_order(server, tmp_path):
    # The server hands a stream's next batch to the channel only once the one before is
    # recorded: pipelined batches wait for that, and are all served.
    identity = os.urandom(16)
    texts = [f"s{n}" for n in range(1, 501)]
    server.start()
    with ProtocolClient.unix(server.socket, versions=(1, 2)) as client:
        assert client.call_bool(INITIALIZE, string("pipe"))
        assert client.call_bool(OPEN_LOG_CHANNEL, string("Klf"))
        for first in range(1, 501, 100):
            client.send(QUICK_LOG_BATCH_SEQUENCED, string(identity), long(first), string("Klf"),
                        u32(100), *[record(0, "M", "Seq", t) for t in texts[first - 1:first + 99]])
        assert [ProtocolClient._batch_reply(Reader(client.receive())) for _ in range(5)] == \
            [(100, 0)] * 5
    server.stop()
    assert [t for path in klf_files(tmp_path) for t in klf_texts(path) if t.startswith("s")] == texts


@pytest.mark.skipif(os.environ.get("ORX_SERVER_KILL_POINTS") != "1",
                    reason="kill points are built into debug builds only")
@pytest.mark.parametrize("moment,synced", [("grow", False), ("switch", False), ("grow", True)],
                         ids=["grow", "switch", "grow-synced"])
def test_a_kill_while_a_large_batch_is_written_leaves_it_once_after_the_resend(
        server, env, tmp_path, moment, synced):
    identity = os.urandom(16)
    texts = [f"s{n:06d} " + "x" * 40 for n in range(1, 40001)]
    records = [record(1700000000, "M", "Seq", text) for text in texts]
    trigger = tmp_path / "kill-while-writing"
    if synced:
        server.config.write_text(server.config.read_text() +
                                 "[StdConfig]\nServerSyncBatches = true\n")
    server.env = dict(env, ORXLOGSERVER_KILL_WHILE_WRITING=str(trigger))
    server.start()
    with ProtocolClient.unix(server.socket, versions=(1, 2)) as client:
        assert client.call_bool(INITIALIZE, string("big"))
        assert client.call_bool(OPEN_LOG_CHANNEL, string("Klf"))
        assert client.sequenced_batch(identity, 1, "Klf", records[:10]) == (10, 0)
        # A full file is finished only once the clock has left the second of its name.
        created = time.time()
        assert wait_until(lambda: time.time() >= int(created) + 1.05)
        trigger.write_text(moment)
        client.send(QUICK_LOG_BATCH_SEQUENCED, string(identity), long(11), string("Klf"),
                    u32(len(records) - 10), *records[10:])
        with pytest.raises(ConnectionError):
            client.receive()
    assert server.process.wait(timeout=30) == -signal.SIGKILL
    files = klf_files(tmp_path)
    written = [t for path in files for t in klf_texts(path) if t.startswith("s")]
    # The kill came in the middle of the batch: part of it is in the files, in order.
    assert 110 < len(written) < len(texts) and written == texts[:len(written)]
    if moment == "switch":
        assert len(files) == 2 and any(t.startswith("s") for t in klf_texts(files[1]))
    server.env = env
    server.start()
    with ProtocolClient.unix(server.socket, versions=(1, 2)) as client:
        assert client.call_bool(INITIALIZE, string("big"))
        assert client.call_bool(OPEN_LOG_CHANNEL, string("Klf"))
        # Sent again in two batches, the first of them all in the files already.
        assert client.sequenced_batch(identity, 11, "Klf", records[10:110]) == (100, 0)
        assert client.sequenced_batch(identity, 111, "Klf", records[110:]) == \
            (len(texts) - 110, 0)
    server.stop()
    assert [t for path in klf_files(tmp_path) for t in klf_texts(path) if t.startswith("s")] == texts


SECOND_USER_CLIENT = """
import socket, struct, sys
sock = socket.socket(socket.AF_UNIX)
sock.connect(sys.argv[1])
def frame(payload):
    return struct.pack("<I", len(payload)) + payload
def receive():
    size = struct.unpack("<I", sock.recv(4, socket.MSG_WAITALL))[0]
    return sock.recv(size, socket.MSG_WAITALL)
sock.sendall(frame(b"ORXL" + struct.pack("<HHI", 1, 1, 0)))
status = struct.unpack_from("<H", receive(), 4)[0]
sock.sendall(frame(struct.pack("<H", 18)))
print(status, receive()[4:].decode())
"""


def test_one_user_at_its_connection_limit_leaves_another_user_served(server):
    if os.geteuid() != 0:
        pytest.skip("runs a client as a second user (nobody): needs root")
    try:
        nobody, nogroup = pwd.getpwnam("nobody").pw_uid, grp.getgrnam("nogroup").gr_gid
    except KeyError:
        pytest.skip("no user nobody or group nogroup on this machine")
    # A directory the second user can pass through; the socket and its directory get its group.
    shared = pathlib.Path(tempfile.mkdtemp(prefix="orxlogserver-users-"))
    try:
        shared.chmod(0o711)
        server.socket = str(shared / "run" / "socket")
        server.start("--max-connections-per-user", "4")
        for path in (shared / "run", server.socket):
            os.chown(path, -1, nogroup)
        held = [ProtocolClient.unix(server.socket) for _ in range(4)]
        assert all(client.hello[0] == 0 for client in held)
        refused = ProtocolClient.unix(server.socket)
        assert refused.hello[0] == 3
        with pytest.raises(ConnectionError):
            refused.receive()
        other = subprocess.run([sys.executable, "-c", SECOND_USER_CLIENT, server.socket],
                               user=nobody, group=nogroup, capture_output=True, text=True,
                               timeout=30)
        assert other.stdout.split() == ["0", "2.6.10.0"], other.stderr
        lines = report(held[0])
        assert f"Connection (pid {os.getpid()}, uid 0): connection limit of 4 per user reached " \
               "(uid 0); connection closed." in lines
        assert "uid 65534" not in lines
        for client in held + [refused]:
            client.close()
    finally:
        server.kill()
        shutil.rmtree(shared, ignore_errors=True)


def test_refusals_of_a_peer_reconnecting_in_a_loop_are_reported_once_a_second_and_counted(
        server):
    server.start("--max-connections-per-user", "1")
    held = ProtocolClient.unix(server.socket)
    refusals = 300
    for _ in range(refusals):
        refused = ProtocolClient.unix(server.socket)
        assert refused.hello[0] == 3
        refused.close()
    limit = re.compile(r"connection limit of 1 per user reached \(uid \d+\); connection closed\."
                       r"(?: \((\d+) refusals? of uid \d+ not reported before\))?$")
    counted = re.compile(r"Connection limit: (\d+) refusals? of uid \d+ not reported one by one; "
                         r"connections closed\.$")

    def accounted():
        lines = [line for line in report(held).split("\r\n") if line]
        reported = [m for m in map(limit.search, lines) if m]
        flushed = [m for m in map(counted.search, lines) if m]
        total = len(reported) + sum(int(m.group(1) or 0) for m in reported + flushed)
        return lines, reported, flushed, total

    # The refusals after the last reported one are counted once a second has passed.
    assert wait_until(lambda: accounted()[3] == refusals)
    lines, reported, flushed, _ = accounted()
    # What the report held before the loop is still there.
    assert any("OrxLogServer started" in line for line in lines), lines
    assert 1 <= len(reported) + len(flushed) <= 10, lines
    held.close()


def test_a_connection_without_a_hello_is_closed_after_a_few_seconds(connect, server):
    bystander = connect()
    silent = socket.socket(socket.AF_UNIX)
    silent.connect(server.socket)
    half = socket.socket(socket.AF_UNIX)
    half.connect(server.socket)
    half.sendall(frame(b"ORXL" + struct.pack("<HH", 1, 2) + string(""))[:7])
    for idle in (silent, half):
        idle.settimeout(30)
        assert idle.recv(100) == b""
    assert bystander.call(TEST).payload == b""
    assert report(bystander).count("no first exchange within 5 seconds; connection closed.") == 2


def test_a_first_frame_that_is_no_hello_closes_the_connection(server):
    server.start()
    raw = socket.socket(socket.AF_UNIX)
    raw.connect(server.socket)
    raw.sendall(frame(struct.pack("<H", TEST)))
    raw.settimeout(10)
    assert raw.recv(100) == b""
    with ProtocolClient.unix(server.socket) as client:
        assert "malformed first exchange" in report(client)


def test_a_client_killed_mid_request_is_reported_and_the_server_goes_on(connect, server):
    code = (
        "import os, signal, sys\n"
        f"sys.path.insert(0, {os.path.dirname(__file__)!r})\n"
        "import struct\n"
        "from protocol_client import *\n"
        f"c = ProtocolClient.unix({server.socket!r})\n"
        "c.call_bool(INITIALIZE, string('victim'))\n"
        "c.send_raw(struct.pack('<I', 1000) + b'\\x64\\x00' + string('Shared'))\n"
        "os.kill(os.getpid(), signal.SIGKILL)\n")
    victim = subprocess.run([sys.executable, "-c", code], timeout=30)
    assert victim.returncode == -signal.SIGKILL
    client = connect()
    assert wait_until(lambda: "victim" in report(client) and "request incomplete" in report(client))
    assert client.call_bool(INITIALIZE, string("after"))


def test_a_reader_that_never_reads_stalls_nobody(connect):
    greedy = connect()
    greedy.call_bool(INITIALIZE, string("greedy"))
    big = struct.pack("<H", GET_STATE_MSG_LIST_STR)
    greedy.sock.setblocking(False)
    try:
        for _ in range(20000):
            greedy.send_raw(frame(big))
    except BlockingIOError:
        pass
    other = connect()
    assert other.call_bool(INITIALIZE, string("other"))
    assert other.call_string(GET_VERSION_INFO_STR) == "2.6.10.0"


@pytest.fixture
def token_file(tmp_path):
    path = tmp_path / "token"
    path.write_text("s3cret-token\n")
    path.chmod(0o600)
    return path


def test_tcp_requires_the_token_before_any_request(server, token_file):
    server.start("--tcp", "127.0.0.1:0", "--token-file", str(token_file))
    port = server.tcp_port()
    refused = ProtocolClient.tcp("127.0.0.1", port)
    assert refused.hello[0] == 2
    with pytest.raises(ConnectionError):
        refused.call(TEST)
    refused.close()
    wrong = ProtocolClient.tcp("127.0.0.1", port, "s3cret-tokeX")
    assert wrong.hello[0] == 2
    wrong.close()
    with ProtocolClient.tcp("127.0.0.1", port, "s3cret-token") as client:
        assert client.hello[0] == 0
        assert client.call_bool(INITIALIZE, string("tcp"))
        assert "access token refused" in report(client)
        assert "tcp 127.0.0.1:" in report(client)


@pytest.mark.parametrize("args,socket,message", [
    (["--tcp", "0.0.0.0:0"], None, "needs --token-file"),
    (["--tcp", "127.0.0.1:0", "--token-file", "/nonexistent/token"], None,
     "cannot read the token"),
    ([], "file/run/socket", "cannot create the directory"),
])
def test_unsafe_or_broken_settings_are_refused_before_listening(
        server, tmp_path, args, socket, message):
    (tmp_path / "file").write_text("a file where a directory should be")
    if socket:
        server.socket = str(tmp_path / socket)
    with pytest.raises(AssertionError) as refused:
        server.start(*args)
    assert server.process.wait(timeout=10) == 1
    assert message in server.errors
    # Refused before anything was set up: no socket that nobody answers.
    assert "listening on" not in str(refused.value) and not os.path.exists(server.socket)


def test_the_socket_directory_is_created_with_its_missing_parents(server, tmp_path):
    server.socket = str(tmp_path / "a" / "b" / "run" / "socket")
    server.start()
    for level in ("a", "a/b", "a/b/run"):
        assert (tmp_path / level).stat().st_mode & 0o777 == 0o750 & ~current_umask()
    with ProtocolClient.unix(server.socket) as client:
        assert client.call_string(GET_VERSION_INFO_STR) == "2.6.10.0"


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def test_a_token_file_others_can_read_is_refused(server, token_file):
    token_file.chmod(0o644)
    with pytest.raises(AssertionError):
        server.start("--tcp", "127.0.0.1:0", "--token-file", str(token_file))
    assert "must not be readable" in server.errors
