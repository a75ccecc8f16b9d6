"""The service shell: registration words and unit files, readiness and stop reports to a service
manager, socket activation, the on-demand end, and the command line."""

import os
import pathlib
import re
import signal
import re
import socket
import subprocess

import pytest

from conftest import program, read_settings, server_records, wait_until
from protocol_client import (INITIALIZE, OPEN_LOG_CHANNEL, QUICK_LOG_EX, ProtocolClient, long,
                             record, short, string)


def run_server(env, *args):
    return subprocess.run([program("ORXLOGSERVER"), *args], env=env, capture_output=True,
                          text=True, timeout=30)


def test_service_regserver_and_unregserver_words(env, tmp_path):
    units = tmp_path / "units"
    units.mkdir()
    assert run_server(env, "-Service", "--unit-dir", str(units)).returncode == 0
    service = (units / "orxlogserver.service").read_text()
    assert f'ExecStart="{program("ORXLOGSERVER")}"' in service and "Type=notify" in service
    socket_unit = (units / "orxlogserver.socket").read_text()
    assert "ListenStream=/run/orxlogserver/socket" in socket_unit and "SocketMode=0660" in socket_unit
    settings = read_settings(env)
    assert settings["LocalServer32"] == program("ORXLOGSERVER")
    assert (settings["LocalService"], settings["ServiceParameters"]) == ("OrxLogServer", "-Service")
    # RegServer after Service removes the service: clients start the program themselves.
    assert run_server(env, "/regserver", "--unit-dir", str(units)).returncode == 0
    assert sorted(os.listdir(units)) == []
    assert read_settings(env)["LocalService"] == ""
    assert run_server(env, "-Service", "--unit-dir", str(units)).returncode == 0
    assert run_server(env, "-UnregServer", "--unit-dir", str(units)).returncode == 0
    assert sorted(os.listdir(units)) == []
    assert read_settings(env)["LocalServer32"] == ""


def test_units_for_packaging_register_nothing(env, tmp_path):
    assert run_server(env, "--write-units", str(tmp_path), "--exec-path", "/opt/x/orxlogserver"
                      ).returncode == 0
    assert 'ExecStart="/opt/x/orxlogserver"' in (tmp_path / "orxlogserver.service").read_text()
    assert (tmp_path / "orxlogserver.socket").exists()
    assert not os.path.exists(env["ORX_MACHINE_SETTINGS_DIR"])


def test_a_unit_directory_that_cannot_be_written_fails_the_registration(env, tmp_path):
    """Nothing of a failed registration stays: no settings, no account or socket files."""
    root = tmp_path / "root"
    result = run_server(env, "-Service", "--unit-dir", str(tmp_path / "missing"),
                        "--system-config-dir", str(root))
    assert result.returncode == 1 and "Couldn't create service" in result.stderr
    assert not os.path.exists(env["ORX_MACHINE_SETTINGS_DIR"])
    assert [path for path in root.rglob("*") if path.is_file()] == []


def exposure(unit):
    analysis = subprocess.run(["systemd-analyze", "security", "--offline=true", str(unit)],
                              capture_output=True, text=True, timeout=60)
    match = re.search(r"Overall exposure level for \S+: ([0-9.]+)", analysis.stdout)
    assert match, analysis.stdout + analysis.stderr
    return float(match.group(1))


def test_service_runs_unprivileged_and_sandboxed(env, tmp_path):
    """The written service runs as the account orxlog (declared in sysusers.d below the given
    root, never added to this machine), in its state directory, may write the configuration's
    absolute log directories, keeps its socket directory, and systemd-analyze rates it at most
    3.0."""
    units, root = tmp_path / "units", tmp_path / "root"
    units.mkdir()
    config = tmp_path / "server.kcf"
    config.write_text("[StdLog]\nLogDirectory = /srv/orxlog\n[Rel]\nLogDirectory = ./Log\n"
                      "[Win]\nLogDirectory = \\\\data\\logs\n")
    assert run_server(env, "-Service", "--unit-dir", str(units), "--system-config-dir", str(root),
                      "--config", str(config)).returncode == 0
    service = (units / "orxlogserver.service").read_text()
    for line in ["User=orxlog", "Group=orxlog", "StateDirectory=orxlogserver",
                 "WorkingDirectory=/var/lib/orxlogserver", "Environment=TEMP=/var/lib/orxlogserver",
                 "NoNewPrivileges=yes", "ProtectSystem=strict", "PrivateTmp=yes",
                 "CapabilityBoundingSet=\n", 'ReadWritePaths=-"/srv/orxlog"',
                 'ReadWritePaths=-"//data/logs"']:
        assert line in service, line
    assert "./Log" not in service and "RuntimeDirectory" not in service
    assert "SocketUser=orxlog" in (units / "orxlogserver.socket").read_text()
    assert (root / "sysusers.d" / "orxlogserver.conf").read_text().splitlines()[-1] == \
        'u orxlog - "OrxLog log server" /var/lib/orxlogserver'
    assert "d /run/orxlogserver 0750 orxlog orxlog -" in \
        (root / "tmpfiles.d" / "orxlogserver.conf").read_text()
    assert exposure(units / "orxlogserver.service") <= 3.0
    assert run_server(env, "-UnregServer", "--unit-dir", str(units), "--system-config-dir",
                      str(root)).returncode == 0
    assert [path for path in root.rglob("*") if path.is_file()] == []


def test_help_version_and_bad_options(env):
    assert "RegServer" in run_server(env, "--help").stdout
    version = run_server(env, "--version")
    assert version.returncode == 0
    assert re.fullmatch(r"orxlogserver [0-9.]+ \(2\.6\.10\.0\)\n", version.stdout)
    bad = run_server(env, "--no-such-option")
    assert bad.returncode != 0 and "no-such-option" in bad.stderr
    assert run_server(env, "--address", "relative/path").returncode == 2


def test_on_demand_server_ends_after_its_last_client(server):
    server.start(persistent=False)
    with ProtocolClient.unix(server.socket) as client:
        assert client.call_bool(INITIALIZE, string("only"))
    assert server.process.wait(timeout=20) == 0
    assert not os.path.exists(server.socket)


@pytest.fixture
def notify_socket(tmp_path, env):
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    path = str(tmp_path / "notify")
    listener.bind(path)
    listener.settimeout(20)
    env["NOTIFY_SOCKET"] = path
    yield listener
    listener.close()


def test_readiness_and_stop_reports_and_nothing_pending_lost(server, notify_socket, tmp_path):
    server.start(persistent=False)  # a service runs until stopped, whatever the flags say
    assert b"READY=1" in notify_socket.recv(4096)
    with ProtocolClient.unix(server.socket) as client:
        assert client.call_bool(INITIALIZE, string("svc"))
        assert client.call_bool(OPEN_LOG_CHANNEL, string("Shared"))
        assert client.batch("Shared", [record(0, "M", "C", f"s{i}") for i in range(100)]) == (100, 0)
    assert server.process.poll() is None
    client = ProtocolClient.unix(server.socket)
    client.call_bool(INITIALIZE, string("svc"))
    # Handed to the channel (QuickLogEx answers before writing), then the service is stopped.
    assert client.call_short(QUICK_LOG_EX, long(0), string("M"), string("C"), string("last"),
                             short(1), string("Shared")) == 0
    server.process.send_signal(signal.SIGTERM)
    assert b"STOPPING=1" in notify_socket.recv(4096)
    assert b"stopped" in notify_socket.recv(4096)
    assert server.process.wait(timeout=30) == 0
    client.close()
    texts = [text for module, _, text in server_records(tmp_path) if module == "M"]
    assert texts == [f"s{i}" for i in range(100)] + ["last"]


def test_socket_activation_serves_the_handed_over_socket(tmp_path, env):
    path = str(tmp_path / "activated")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen()
    config = tmp_path / "server.kcf"
    config.write_text(f"[StdLog]\nLogDirectory = {tmp_path}/log\n")

    # The socket goes to descriptor 3; the shell names its own pid, which the server keeps.
    env = dict(env, LISTEN_FDS="1")
    process = subprocess.Popen(["/bin/sh", "-c", 'LISTEN_PID=$$ exec "$0" --config "$1"',
                                program("ORXLOGSERVER"), str(config)], env=env, close_fds=False,
                               preexec_fn=lambda: os.dup2(listener.fileno(), 3))
    try:
        with ProtocolClient.unix(path) as client:
            assert client.call_bool(INITIALIZE, string("activated"))
        process.send_signal(signal.SIGTERM)
        assert process.wait(timeout=30) == 0
    finally:
        if process.poll() is None:
            process.kill()


@pytest.mark.skipif(os.geteuid() != 0, reason="running the server as another user needs root")
def test_server_runs_as_an_unprivileged_user_in_its_state_directory(env):
    """The service's environment without systemd: another uid (nobody here; never a new account),
    the state directory as working directory and TEMP, so the default and relative log
    directories lie in it."""
    import pwd
    import shutil
    import tempfile
    nobody = pwd.getpwnam("nobody")
    root = pathlib.Path(tempfile.mkdtemp(prefix="orxservice."))
    try:
        root.chmod(0o755)
        state = root / "state"
        state.mkdir()
        (state / "server.kcf").write_text("[StdLog]\nLogDirectory = ./Log\n\n"
                                          "[Shared]\nLogDestination = TXT\n")
        os.chown(state, nobody.pw_uid, nobody.pw_gid)
        service_env = dict(env, TEMP=str(state), HOME=str(state),
                           ORX_MACHINE_SETTINGS_DIR=str(state / "machine"))
        socket_path = str(state / "socket")
        process = subprocess.Popen(
            ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups",
             program("ORXLOGSERVER"), "--address", socket_path, "--config",
             str(state / "server.kcf"), "--persistent"],
            cwd=state, env=service_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            assert "listening on" in process.stdout.readline(), process.stderr.read()
            with ProtocolClient.unix(socket_path) as client:
                assert client.call_bool(INITIALIZE, string("unprivileged"))
                assert client.call_bool(OPEN_LOG_CHANNEL, string("Shared"))
                assert client.batch("Shared", [record(0, "M", "C", "as nobody")]) == (1, 0)
            process.send_signal(signal.SIGTERM)
            assert process.wait(timeout=30) == 0
        finally:
            if process.poll() is None:
                process.kill()
        written = [path for path in state.rglob("*") if path.is_file() and path.suffix in
                   (".klf", ".txt")]
        assert any(path.is_relative_to(state / "Log") for path in written), written
        assert any(path.is_relative_to(state / "Shared") for path in written), written
        assert all(path.stat().st_uid == nobody.pw_uid for path in written)
        shared = next(path for path in written if path.suffix == ".txt")
        assert "as nobody" in shared.read_text(errors="replace")
    finally:
        shutil.rmtree(root, ignore_errors=True)
