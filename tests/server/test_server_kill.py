"""A real orxlogserver killed (SIGKILL) at random moments while C++ clients send at full speed
and close: over 20 client runs no message is lost, none is duplicated, and each client's
messages are in order in the server's files. A server still down when a client closes leaves the
rest in the channel's spool, which the next client run of the same configuration delivers.
Long: its label "kill" runs it once in CI (debug), not under the sanitizers."""

import os
import random
import time

from conftest import klf_files, klf_texts, wait_until
from test_server_remote import calls, probe, spool_files

RUNS = 20
COUNT = 100000
KEYS = """\
ServerLogChannelName = Klf
PreRegisteredModules = {names}
PreRegisteredCases = Seq
RemoteCloseTime = 1500
"""


def test_server_killed_at_random_moments_loses_and_duplicates_nothing(
        server, env, client_config, tmp_path):
    seed = int(os.environ.get("ORX_KILL_SEED", time.time_ns() % 1000000))
    print(f"seed {seed} (ORX_KILL_SEED repeats a run)")
    rng = random.Random(seed)
    names = [f"r{run}" for run in range(RUNS)]
    client_config.write_text(client_config.read_text().replace("ServerLogChannelName = Shared\n", "")
                             + KEYS.format(names=",".join(names + ["drain"])))
    # Every run of the server (one per restart) and every file of it is kept for counting.
    server.config.write_text(server.config.read_text().replace(
        "LogWriteBufferSize = 1000000\n",
        "LogWriteBufferSize = 1000000\nLogMaxOldRunsToSave = 1000\nLogMaxFiles = 0\n"
        "LogMaxFileSizeKB = 100000\n"))
    server.start()
    spooled_runs = 0
    kills_while_closing = 0
    for name in names:
        if server.process.poll() is not None:
            server.start()
        client = probe(env, client_config, name, COUNT)
        # A channel opens only with the server there; from then on the server may go any time.
        opened = client.stdout.readline()
        assert opened.split()[2] == "0", opened
        started = time.monotonic()
        # Anywhere in the client's life: while it sends, while it writes, while it closes.
        kill_at = started + rng.uniform(0.0, 0.8)
        while client.poll() is None and time.monotonic() < kill_at:
            time.sleep(0.002)
        killed_after_ms = (time.monotonic() - started) * 1000
        server.kill()
        # Down briefly, or past the client's close time (the rest goes to the spool).
        time.sleep(rng.choice([0.05, 0.3, 2.5]))
        server.start()
        result, err = calls(client)
        assert client.returncode == 0, err
        spooled_runs += result["deinitialize"][1] == -1210
        sent_ms = result["sent"][0]
        kills_while_closing += sent_ms < killed_after_ms < sent_ms + result["close"][0]
    drain = probe(env, client_config, "drain", 0)
    calls(drain)
    server.stop()
    texts = [text for path in klf_files(tmp_path) for text in klf_texts(path)]
    for name in names:
        got = [text for text in texts if text.startswith(name + " ")]
        assert got == [f"{name} {i}" for i in range(COUNT)], \
            f"{name}: {len(got)} of {COUNT}, {len(got) - len(set(got))} duplicated (seed {seed})"
    assert spool_files(env) == []
    print(f"{RUNS} runs of {COUNT} messages: 0 lost, 0 duplicated; {kills_while_closing} kills "
          f"while the client closed; {spooled_runs} closes spooled")
