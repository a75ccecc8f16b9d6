#!/usr/bin/python3
"""Log server throughput: N client processes -> orxlogserver -> KLF, against rsyslogd receiving
the same records over TCP (imptcp on 127.0.0.1) and writing them with omfile.

Each run starts the server in a fresh directory, starts the N clients together and times from the
first client's first send until the last record is on disk: for OrxLog until every client's
library has been de-initialised (which returns once the server has confirmed every record
written), for rsyslog until its output file holds every line. Then every record is counted: each
client's ids must be there exactly once, or the run gets no rate.

    bench/server_compare.py [--build DIR] [--clients "1 4"] [--messages N] [--rounds N]
"""

import argparse
import os
import pathlib
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(SOURCE / "tests" / "support"))
import logged_entries  # noqa: E402

SERVER_CONFIG = """\
[StdLog]
LogDirectory = {dir}/log/StdLog
[Shared]
LogDestination = KLF
LogDirectory = {dir}/log/Shared
LogWritePeriod = 1
LogMaxFileSizeKB = 4000000
LogMaxFiles = 0
"""

CLIENT_CONFIG = """\
[StdLog]
LogDirectory = {dir}/log/client
[ToServer]
LogDestination = SVRCOM
ServerLogChannelName = Shared
LogWritePeriod = 1
"""

RSYSLOG_CONFIG = """\
global(workDirectory="{dir}")
module(load="imptcp")
template(name="plain" type="string" string="%msg:2:$%\\n")
ruleset(name="bench" queue.type="FixedArray" queue.size="250000"
        queue.dequeueBatchSize="4096") {{
  action(type="omfile" file="{dir}/out.log" template="plain" ioBufferSize="64k"
         asyncWriting="on" flushOnTXEnd="off")
}}
input(type="imptcp" address="127.0.0.1" port="{port}" ruleset="bench")
"""

TIMEOUT = 300


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_clients(client, mode, target, clients, messages, env):
    per_client = messages // clients
    processes = [subprocess.Popen([client, mode, str(target), f"c{k}", str(per_client)], env=env,
                                  stdout=subprocess.PIPE, text=True) for k in range(clients)]
    return processes, per_client


def first_and_last(processes):
    times = []
    for process in processes:
        out, _ = process.communicate(timeout=TIMEOUT)
        if process.returncode != 0:
            raise RuntimeError(f"client failed with {process.returncode}")
        times.append([int(line) for line in out.split()])
    return min(t[0] for t in times), max(t[-1] for t in times)


def check_ids(texts, clients, per_client):
    """None when every client's ids are there exactly once, else what is wrong."""
    seen = {}
    for text in texts:
        tag = text.rsplit(" ", 1)[-1]
        seen[tag] = seen.get(tag, 0) + 1
    expected = {f"c{k}:{i}" for k in range(clients) for i in range(per_client)}
    missing = len(expected - seen.keys())
    doubled = sum(1 for tag, n in seen.items() if n > 1 and tag in expected)
    if missing or doubled:
        return f"{missing} missing, {doubled} duplicated"
    return None


def run_orxlog(build, clients, messages):
    with tempfile.TemporaryDirectory(prefix="orxsrvbench.") as work:
        (pathlib.Path(work) / "server.kcf").write_text(SERVER_CONFIG.format(dir=work))
        (pathlib.Path(work) / "client.kcf").write_text(CLIENT_CONFIG.format(dir=work))
        env = dict(os.environ, ORXLOGSERVER_ADDRESS=f"unix:{work}/run/socket",
                   ORX_MACHINE_SETTINGS_DIR=f"{work}/settings")
        server = subprocess.Popen([f"{build}/log_server/orxlogserver", "--persistent", "--address",
                                   f"{work}/run/socket", "--config", f"{work}/server.kcf"],
                                  env=env, stdout=subprocess.PIPE, text=True)
        try:
            if "listening" not in server.stdout.readline():
                raise RuntimeError("orxlogserver did not start")
            processes, per_client = start_clients(f"{build}/bench/bench_server_client", "orxlog",
                                                  f"{work}/client.kcf", clients, messages, env)
            start, end = first_and_last(processes)
        finally:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=TIMEOUT)
        os.environ["ORXLOGCAT"] = f"{build}/cli/orxlogcat"
        files = logged_entries.klf_files(pathlib.Path(work, "log", "Shared"))
        texts = [entry.text for entry in logged_entries.entries(files)]
        texts = [text for text in texts if text.startswith("Accepted")]
        return clients * per_client / ((end - start) / 1e9), check_ids(texts, clients, per_client)


def count_lines(path, state):
    """Counts the newlines appended to path since the last call."""
    try:
        with open(path, "rb") as stream:
            stream.seek(state["offset"])
            data = stream.read()
    except FileNotFoundError:
        return state["lines"]
    state["offset"] += len(data)
    state["lines"] += data.count(b"\n")
    return state["lines"]


def run_rsyslog(build, clients, messages):
    with tempfile.TemporaryDirectory(prefix="orxsrvbench.") as work:
        port = free_port()
        config = pathlib.Path(work) / "rsyslog.conf"
        config.write_text(RSYSLOG_CONFIG.format(dir=work, port=port))
        daemon = subprocess.Popen(["rsyslogd", "-n", "-f", str(config), "-i", f"{work}/pid"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 30
            while True:
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    break
                except OSError:
                    if time.monotonic() > deadline or daemon.poll() is not None:
                        raise RuntimeError("rsyslogd did not start: " + daemon.stderr.read().decode())
                    time.sleep(0.02)
            processes, per_client = start_clients(f"{build}/bench/bench_server_client", "tcp", port,
                                                  clients, messages, os.environ)
            total = clients * per_client
            state = {"offset": 0, "lines": 0}
            deadline = time.monotonic() + TIMEOUT
            while count_lines(f"{work}/out.log", state) < total and time.monotonic() < deadline:
                time.sleep(0.002)
            end = time.time_ns()
            start, _ = first_and_last(processes)
        finally:
            daemon.send_signal(signal.SIGTERM)
            daemon.wait(timeout=60)
        texts = pathlib.Path(work, "out.log").read_text(errors="replace").splitlines()
        return total / ((end - start) / 1e9), check_ids(texts, clients, per_client)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(SOURCE / "build" / "release"))
    parser.add_argument("--clients", default="1 4")
    parser.add_argument("--messages", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    systems = {"orxlogserver": run_orxlog, "rsyslog": run_rsyslog}
    rates = {}
    for round_index in range(args.rounds):
        for clients in [int(c) for c in args.clients.split()]:
            order = list(systems)[round_index % 2:] + list(systems)[:round_index % 2]
            for name in order:
                rate, fault = systems[name](args.build, clients, args.messages)
                print(f"round {round_index + 1} {name} clients={clients}: "
                      f"{rate:,.0f} records/s {fault or 'all records once'}", flush=True)
                rates.setdefault((name, clients), []).append(None if fault else rate)
    print(f"\n| clients | orxlogserver records/s (min-max) | rsyslog records/s (min-max) "
          f"| ratio | goal 1.5x |")
    print("|---|---|---|---|---|")
    for clients in [int(c) for c in args.clients.split()]:
        cells = []
        medians = []
        for name in systems:
            values = rates[(name, clients)]
            if None in values:
                cells.append("records lost or duplicated")
                medians.append(None)
                continue
            medians.append(statistics.median(values))
            cells.append(f"{medians[-1]:,.0f} ({min(values):,.0f}-{max(values):,.0f})")
        ratio = medians[0] / medians[1] if None not in medians else None
        verdict = "n/a" if ratio is None else ("met" if ratio >= 1.5 else "not met")
        print(f"| {clients} | {cells[0]} | {cells[1]} | "
              f"{'n/a' if ratio is None else f'{ratio:.2f}x'} | {verdict} |")


if __name__ == "__main__":
    main()
