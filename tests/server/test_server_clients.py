"""Client processes in C++, C and Python logging through "LogDestination = SVRCOM" into one
server channel of a real orxlogserver process."""

import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import program, server_records, texts_of, wait_until, write_server_setting
from protocol_client import ProtocolClient

CLIENTS = {
    "cpp": lambda: [program("ORX_SVRCOM_CLIENT_CPP")],
    "c": lambda: [program("ORX_SVRCOM_CLIENT_C")],
}
# The Python client needs the binding, which sanitizer builds leave out.
if os.environ.get("ORX_PYTHON_BINDING"):
    CLIENTS["py"] = lambda: [sys.executable, program("ORX_SVRCOM_CLIENT_PY")]


def start_clients(env, config, count, pause_us):
    return {
        name: subprocess.Popen(command() + [str(config), name, str(count), str(pause_us)], env=env,
                               stderr=subprocess.PIPE, text=True)
        for name, command in CLIENTS.items()
    }


def finish(clients):
    for name, process in clients.items():
        assert process.wait(timeout=60) == 0, f"{name}: {process.stderr.read()}"


def quiet_moment(workdir, period=1.0):
    """Watches the clients' records arrive for two write periods and returns the next moment
    (time.monotonic) farthest from every client's write, which recurs once a period."""
    counts = {}
    phases = []
    end = time.monotonic() + 2 * period
    while time.monotonic() < end:
        records = server_records(workdir)
        now = time.monotonic()
        for name in CLIENTS:
            count = len(texts_of(records, name))
            if count != counts.setdefault(name, count):
                counts[name] = count
                phases.append(now % period)
        time.sleep(0.005)
    phases.sort()
    gaps = [(b - a, a) for a, b in zip(phases, phases[1:] + [phases[0] + period])] if phases \
        else [(period, 0.0)]
    width, start = max(gaps)
    target = (start + width / 2) % period
    now = time.monotonic()
    return now + (target - now % period) % period


def expect_each_once_in_order(workdir, count):
    records = server_records(workdir)
    for name in CLIENTS:
        assert texts_of(records, name) == [f"{name} {i}" for i in range(count)], name
    return records


def test_three_languages_share_one_server_channel(server, env, client_config, tmp_path):
    server.start()
    finish(start_clients(env, client_config, 300, 500))
    server.stop()
    records = expect_each_once_in_order(tmp_path, 300)
    # The clients' own registration notices stay with them; the server channel notes each name once.
    for name in CLIENTS:
        notices = [r for r in records if r[1] == "UNREG MOD" and f"'{name}'" in r[2]]
        assert len(notices) == 1, notices


def test_server_killed_and_restarted_mid_stream_loses_and_duplicates_nothing(
        server, env, client_config, tmp_path):
    server.start()
    clients = start_clients(env, client_config, 1200, 4000)
    # Killed once every client streams (a channel cannot open while the server is away), and
    # between the clients' writes; the kill between a write and its reply has a test of its own.
    assert wait_until(lambda: all(texts_of(server_records(tmp_path), name) for name in CLIENTS),
                      timeout=30)
    time.sleep(max(0.0, quiet_moment(tmp_path) - time.monotonic()))
    server.kill()
    time.sleep(0.8)
    server.start()
    finish(clients)
    server.stop()
    expect_each_once_in_order(tmp_path, 1200)


@pytest.mark.skipif(os.environ.get("ORX_SERVER_KILL_POINTS") != "1",
                    reason="kill points are built into debug builds only")
def test_server_killed_after_writing_a_batch_and_before_confirming_it(
        server, env, client_config, tmp_path):
    trigger = tmp_path / "kill-now"
    server.env = dict(env, ORXLOGSERVER_KILL_AFTER_RECORD=str(trigger))
    server.start()
    clients = start_clients(env, client_config, 1200, 4000)
    assert wait_until(lambda: all(texts_of(server_records(tmp_path), name) for name in CLIENTS),
                      timeout=30)
    # The next batch written is the one whose reply never comes: its client sends it again.
    trigger.touch()
    assert server.process.wait(timeout=30) == -signal.SIGKILL
    assert not trigger.exists()
    written = server_records(tmp_path)
    server.env = env
    time.sleep(0.5)
    server.start()
    finish(clients)
    server.stop()
    records = expect_each_once_in_order(tmp_path, 1200)
    assert records[:len(written)] == written


def test_registered_server_is_started_by_its_first_client_and_ends_with_the_last(
        server, env, client_config, tmp_path):
    write_server_setting(env, "CurrentConfigFile", server.config)
    register = subprocess.run([program("ORXLOGSERVER"), "-RegServer"], env=env)
    assert register.returncode == 0
    run = subprocess.run(CLIENTS["cpp"]() + [str(client_config), "cpp", "50", "0"], env=env,
                         capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    # The started server serves on demand: it writes out and ends once the client has gone.
    assert wait_until(lambda: not os.path.exists(server.socket), timeout=20)
    assert texts_of(server_records(tmp_path), "cpp") == [f"cpp {i}" for i in range(50)]


def run_cpp_client(env, config, count=1):
    return subprocess.run(CLIENTS["cpp"]() + [str(config), "cpp", str(count), "0"], env=env,
                          capture_output=True, text=True, timeout=60)


def test_the_channels_current_file_is_the_servers(server, env, client_config, tmp_path):
    server.start()
    run = run_cpp_client(env, client_config)
    assert run.returncode == 0, run.stderr
    current = run.stdout.splitlines()[0]
    assert current.startswith(str(tmp_path / "log" / "Shared")) and current.endswith(".txt")


OPEN_FAILURES = [
    ("no server", None, "", "Cannot initialize OrxLogServer. COM error: no such file or "
     "directory (unix:{socket})"),
    ("server without configuration", dict(with_config=False), "",
     "Cannot initialize OrxLogServer: "),
    ("server channel not configured", {}, "ServerLogChannelName = Missing\n",
     "Cannot open server logchannel 'Missing': Config file does not contain a section for "
     "logchannel 'Missing'"),
    ("server at its connection limit", dict(extra=("--max-connections-per-user", "1")), "",
     "Cannot initialize OrxLogServer. COM error: connection refused by the server: too many "
     "connections (of this user, or in all)"),
]


@pytest.mark.parametrize("name,server_args,extra,reason", OPEN_FAILURES,
                         ids=[f[0] for f in OPEN_FAILURES])
def test_a_channel_the_server_cannot_serve_fails_to_open_with_the_reason(
        server, env, client_config, name, server_args, extra, reason):
    held = []
    if server_args is not None:
        arguments = dict(server_args)
        server.start(*arguments.pop("extra", ()), **arguments)
        # At a limit of one connection per user, one held by this user takes it.
        if "extra" in server_args:
            held.append(ProtocolClient.unix(server.socket))
    client_config.write_text(client_config.read_text() + extra)
    run = run_cpp_client(env, client_config)
    for client in held:
        client.close()
    assert run.returncode == 1
    assert run.stderr.startswith("-1102 Cannot open logchannel 'ToServer': " +
                                 reason.format(socket=server.socket))
