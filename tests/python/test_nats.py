"""The binding logs into a NATS JetStream stream (the NATS destination plugin); orxlogcat reads
it back. Runs a nats-server of its own on a free loopback port."""

import json
import os
import shutil
import socket
import subprocess
import time

import pytest


def nats_server_program():
    return shutil.which("nats-server") or shutil.which("nats-server", path="/usr/sbin")


@pytest.fixture
def nats_url(tmp_path):
    program = nats_server_program()
    if program is None:
        pytest.skip("nats-server is not installed")
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    server = subprocess.Popen([program, "-js", "-a", "127.0.0.1", "-p", str(port),
                               "-sd", str(tmp_path / "store"), "-l", str(tmp_path / "nats.log")])
    deadline = time.monotonic() + 20
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            break
        except OSError:
            assert server.poll() is None and time.monotonic() < deadline, "nats-server did not start"
            time.sleep(0.02)
    yield f"nats://127.0.0.1:{port}"
    server.terminate()
    server.wait()


def test_messages_reach_the_stream_with_every_field(run_py, tmp_path, nats_url):
    config = tmp_path / "nats.kcf"
    config.write_text(f"""\
[LoggingApplication]
ComputerName = py.host
[StdLog]
LogDirectory = {tmp_path / "StdLog"}
[Audit]
LogDestination = NATS
LogWritePeriod = 1
NatsServers = {nats_url}
NatsStream = PY
NatsCreateStream = true
""")
    run_py("""
        import sys
        from orxloglib2 import OrxLogLib
        lib = OrxLogLib()
        assert lib.Initialize("PyNats", sys.argv[1]), lib.LastErrorDescription
        channel = lib.OpenLogChannel("Audit")
        assert channel is not None, lib.LastErrorDescription
        for i in range(3):
            msg = channel.CreateLogMsg("Py", "Käse", 4)
            msg.Add(f"line {i} \\"q\\"")
            msg.AddParam("n", str(i))
            assert msg.Send()
        assert lib.Deinitialize()
    """, config)
    read = subprocess.run([os.environ["ORXLOGCAT"], "--format", "jsonl", f"{nats_url}/PY"],
                          capture_output=True, text=True, timeout=60)
    assert read.returncode == 0, read.stderr
    messages = [json.loads(line) for line in read.stdout.splitlines()]
    assert [m["text"] for m in messages] == [f'line {i} "q"' for i in range(3)]
    for i, message in enumerate(messages):
        assert message["params"] == {"n": str(i)}
        assert (message["module"], message["case"], message["level"]) == ("Py", "Käse", 4)
        assert (message["host"], message["application"], message["channel"]) == \
            ("py.host", "PyNats", "Audit")
        assert message["seq"] == i + 1 and len(message["client"]) == 32
        assert message["pid"] > 0
