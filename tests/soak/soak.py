#!/usr/bin/python3
"""Bounded soak run: orxlogserver and orxsoak_client side by side for a few minutes, sampling
the resident memory, open file descriptors and threads of both processes. After a warm-up the
figures must stay flat: the median of the last third of the samples may not exceed the median of
the first third by more than a small margin (medians, because pending lists fill and empty as
the strategies flip). Prints the samples and a verdict; exit status 1 when something grew.

  soak.py --server build/debug/log_server/orxlogserver \
          --client build/debug/tests/soak/orxsoak_client --seconds 180
"""

import argparse
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time

SERVER_CONFIG = """\
[StdLog]
LogDirectory = {log}/StdLog
{channels}"""

SERVER_CHANNEL = """\
[Soak{index}]
LogDestination = KLF
LogDirectory = {log}/Soak{index}
LogMaxFileSizeKB = 16
LogMaxFiles = 3
LogWritePeriod = 1
"""

# How much the median of the last third may exceed the median of the first third.
RSS_MARGIN_KB = 4096
RSS_MARGIN_SHARE = 0.10
FD_MARGIN = 4
THREAD_MARGIN = 2


def sample(pid):
    """(resident KB, open descriptors, threads) of a process."""
    status = pathlib.Path(f"/proc/{pid}/status").read_text()
    fields = dict(line.split(":", 1) for line in status.splitlines() if ":" in line)
    rss = int(fields["VmRSS"].split()[0])
    threads = int(fields["Threads"])
    fds = len(os.listdir(f"/proc/{pid}/fd"))
    return rss, fds, threads


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def thirds(series):
    """Medians of the first and the last third of the samples."""
    third = max(1, len(series) // 3)
    return median(series[:third]), median(series[-third:])


def grew(series, margin):
    first, last = thirds(series)
    return last > first + margin


def judge(name, samples):
    rss = [s[0] for s in samples]
    fds = [s[1] for s in samples]
    threads = [s[2] for s in samples]
    problems = []
    if grew(rss, max(RSS_MARGIN_KB, RSS_MARGIN_SHARE * thirds(rss)[0])):
        problems.append("memory")
    if grew(fds, FD_MARGIN):
        problems.append("file descriptors")
    if grew(threads, THREAD_MARGIN):
        problems.append("threads")
    print(f"{name}: RSS {min(rss)}..{max(rss)} KB (median of the first third "
          f"{thirds(rss)[0]:.0f}, of the last {thirds(rss)[1]:.0f}), "
          f"fds {min(fds)}..{max(fds)} (last {fds[-1]}), "
          f"threads {min(threads)}..{max(threads)} (last {threads[-1]})"
          + (f": GREW ({', '.join(problems)})" if problems else ": flat"))
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--server", required=True, help="the orxlogserver program")
    parser.add_argument("--client", required=True, help="the orxsoak_client program")
    parser.add_argument("--seconds", type=int, default=180, help="length of the run")
    parser.add_argument("--interval", type=float, default=5.0, help="seconds between samples")
    parser.add_argument("--warmup", type=float, default=30.0, help="seconds before sampling")
    parser.add_argument("--threads", type=int, default=4, help="sender threads of the client")
    parser.add_argument("--channels", type=int, default=12, help="file channels of the client")
    args = parser.parse_args()
    if args.seconds <= args.warmup + 3 * args.interval:
        parser.error("--seconds must leave room for the warm-up and at least three samples")

    with tempfile.TemporaryDirectory(prefix="orxsoak.") as work:
        work = pathlib.Path(work)
        (work / "run").mkdir()
        env = dict(os.environ)
        env.update({
            "ORX_MACHINE_SETTINGS_DIR": str(work / "machine"),
            "ORX_USER_SETTINGS_DIR": str(work / "user"),
            "ORXLOGSERVER_ADDRESS": "unix:" + str(work / "run" / "socket"),
            "TMPDIR": str(work),
        })
        log = work / "server-log"
        channels = "".join(SERVER_CHANNEL.format(index=i, log=log) for i in range(2))
        config = work / "server.kcf"
        config.write_text(SERVER_CONFIG.format(log=log, channels=channels))
        server = subprocess.Popen(
            [args.server, "--address", str(work / "run" / "socket"), "--config", str(config),
             "--persistent"], env=env, stdout=subprocess.PIPE, text=True)
        line = server.stdout.readline()
        if "listening on" not in line:
            print(f"soak: the server did not start: {line.strip()}", file=sys.stderr)
            server.kill()
            return 1
        client = subprocess.Popen(
            [args.client, "--dir", str(work), "--seconds", str(args.seconds),
             "--threads", str(args.threads), "--channels", str(args.channels)],
            env=env, stdout=subprocess.PIPE, text=True)
        time.sleep(args.warmup)
        samples = {"client": [], "server": []}
        print(f"{'t/s':>5} {'client KB':>10} {'fds':>4} {'thr':>4} "
              f"{'server KB':>10} {'fds':>4} {'thr':>4}")
        started = time.monotonic()
        while client.poll() is None:
            try:
                figures = {"client": sample(client.pid), "server": sample(server.pid)}
            except (FileNotFoundError, ProcessLookupError):
                break
            for name, value in figures.items():
                samples[name].append(value)
            c, s = figures["client"], figures["server"]
            print(f"{args.warmup + time.monotonic() - started:5.0f} {c[0]:10} {c[1]:4} {c[2]:4} "
                  f"{s[0]:10} {s[1]:4} {s[2]:4}", flush=True)
            time.sleep(args.interval)
        # The last samples may fall into the client's de-initialisation: they are not counted.
        client_out, _ = client.communicate(timeout=120)
        server.send_signal(signal.SIGTERM)
        server_status = server.wait(timeout=60)
        print(f"client: exit {client.returncode}, {client_out.strip()}; server: exit {server_status}")
        ok = client.returncode == 0 and server_status == 0
        for name, series in samples.items():
            if len(series) < 3:
                print(f"{name}: too few samples")
                ok = False
            else:
                ok = judge(name, series) and ok
        return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
