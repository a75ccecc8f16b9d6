"""Engine calls that wait let the process's other Python threads run (own process)."""

import shutil
import signal
import struct
import subprocess
import sys
import textwrap
import threading
import time

import logged_entries
from orxloglib2 import OrxLogLib

# One message fits into this channel's list; while its directory is blocked, a further sender
# waits for a write that makes room.
SLOW_CHANNEL = """
[Slow]
LogDestination = KLF
LogDirectory = {log}/Slow
LogWritePeriod = 1
LogWriteBufferSize = 1
UseStrategyBlockSend = true
"""


def test_a_sender_waiting_for_room_lets_other_threads_run(config):
    with config.open("a") as file:
        file.write(SLOW_CHANNEL.format(log=config.parent / "log"))
    lib = OrxLogLib()
    assert lib.Initialize("ThreadTests", str(config)), lib.LastErrorDescription
    channel = lib.OpenLogChannel("Slow")
    assert channel is not None
    directory = config.parent / "log" / "Slow"
    unblock = block_directory(directory)

    ticks = []
    stop = threading.Event()

    def tick():
        while not stop.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.005)

    ticker = threading.Thread(target=tick)
    ticker.start()
    # The first message fills the list; the next one waits: the write it wakes fails. A second
    # later the directory is back, and the channel's next periodic write makes room.
    restorer = threading.Timer(1.0, unblock)
    restorer.start()
    start = time.monotonic()
    for i in range(3):
        assert channel.QuickLog("Mod", "Case", f"m{i}")
    end = time.monotonic()
    stop.set()
    ticker.join()
    restorer.join()

    assert end - start > 0.5
    assert len([t for t in ticks if start + 0.1 < t < end - 0.1]) > 10
    assert lib.Deinitialize()


def block_directory(directory):
    """Puts a file where the channel's directory was, so that its writes fail; returns the
    function that puts the directory back."""
    moved = directory.with_name(directory.name + ".moved")
    directory.rename(moved)
    directory.touch()

    def unblock():
        directory.unlink()
        moved.rename(directory)

    return unblock


# A small list: senders soon wait for room. (OrxLogMsg.Send waits holding the interpreter lock;
# the period keeps those waits short.)
BLOCKING_CHANNEL = """
[T]
LogDestination = KLF
LogDirectory = {log}/T
LogWritePeriod = 1
LogWriteBufferSize = 10
UseStrategyBlockSend = true
PreRegisteredModules = channel,library,message
"""


def _numbers_by_module(directory):
    numbers = {}
    for record in logged_entries.user_entries(directory):
        numbers.setdefault(record.module, []).append(int(record.text))
    return numbers


def _restarts_from_zero(numbers):
    """Whether the numbers count up by one, starting again at 0 any number of times."""
    return all(n == 0 or n == previous + 1 for previous, n in zip([-1] + numbers, numbers))


def test_deinitialize_while_threads_send_writes_or_refuses(run_py, config):
    with config.open("a") as file:
        file.write(BLOCKING_CHANNEL.format(log=config.parent / "log"))
    proc = run_py("""
        import sys, threading, time, orxloglib2
        lib = orxloglib2.OrxLogLib()
        sent_before = 0
        for run in range(3):
            assert lib.Initialize("Race", sys.argv[1]), lib.LastErrorDescription
            channel = lib.OpenLogChannel("T")
            stop = False
            sent = [0]

            def send(kind):
                n = 0
                while not stop:
                    module = kind
                    if kind == "channel":
                        channel.QuickLog(module, "Q", str(n))
                        channel.IsOpen, channel.CurrentLogFile
                    elif kind == "library":
                        lib.QuickLog(module, "Q", str(n), 1, "T")
                        channel.AddForward("StdLog"), channel.RemoveForward("StdLog")
                    else:
                        msg = channel.CreateLogMsg(module, "M")
                        msg.Add(str(n))
                        msg.Send()
                    n += 1
                    sent[0] += 1

            threads = [threading.Thread(target=send, args=(kind,))
                       for kind in ("channel", "library", "message")]
            for thread in threads:
                thread.start()
            while sent[0] < 5:
                time.sleep(0.001)
            sent_before += sent[0]
            assert lib.Deinitialize()
            stop = True
            for thread in threads:
                thread.join()
        print(sent_before)
    """, config)
    numbers = _numbers_by_module(config.parent / "log" / "T")
    assert sum(len(n) for n in numbers.values()) >= int(proc.stdout)
    for module, written in numbers.items():
        assert _restarts_from_zero(written), module


def test_exit_with_daemon_threads_logging_is_clean_and_writes_what_was_accepted(run_py, config,
                                                                               tmp_path):
    progress = tmp_path / "accepted"
    progress.write_bytes(bytes(8 * 8))
    with config.open("a") as file:
        file.write("PreRegisteredModules = " + ",".join(f"D{i}" for i in range(8)) + "\n")
    run_py("""
        import mmap, struct, sys, threading, time, orxloglib2
        lib = orxloglib2.OrxLogLib()
        assert lib.Initialize("Exit", sys.argv[1]), lib.LastErrorDescription
        channel = lib.OpenLogChannel("Audit")
        with open(sys.argv[2], "r+b") as file:
            accepted = mmap.mmap(file.fileno(), 64)

        def send(index):
            n = 0
            while True:
                if channel.QuickLog(f"D{index}", "Loop", str(n)):
                    struct.pack_into("<q", accepted, 8 * index, n + 1)
                n += 1

        for index in range(8):
            threading.Thread(target=send, args=(index,), daemon=True).start()
        time.sleep(0.3)
    """, config, progress)
    accepted = struct.unpack("<8q", progress.read_bytes())
    numbers = _numbers_by_module(config.parent / "log" / "Audit")
    for index, count in enumerate(accepted):
        assert count > 0, index
        written = numbers.get(f"D{index}", [])
        assert written[:count] == list(range(count)), index


# A channel that makes no room for an hour once a few messages wait.
STUCK_CHANNEL = """
[Stuck]
LogDestination = TXT
LogDirectory = {log}/Stuck
LogWritePeriod = 3600
LogWriteBufferSize = 4
UseStrategyBlockSend = true
"""


def test_ctrl_c_ends_a_wait_for_room_and_the_message_is_still_written(config, tmp_path):
    with config.open("a") as file:
        file.write(STUCK_CHANNEL.format(log=tmp_path / "log"))
    code = textwrap.dedent("""
        import pathlib, sys, time, orxloglib2
        lib = orxloglib2.OrxLogLib()
        assert lib.Initialize("Interrupted", sys.argv[1]), lib.LastErrorDescription
        channel = lib.OpenLogChannel("Stuck")
        # The period's first write comes when the timer thread takes up the period, within about
        # a second of the opening; it must not make room while the parent interrupts the wait.
        time.sleep(2)
        # A blocked directory makes no room: the wait lasts until the interrupt.
        directory = pathlib.Path(sys.argv[2])
        moved = directory.with_name("Stuck.moved")
        directory.rename(moved)
        directory.touch()
        sent = 0
        print("sending", flush=True)
        try:
            for i in range(100):
                {call}
                sent += 1
        except KeyboardInterrupt:
            print("interrupted", sent, flush=True)
        directory.unlink()
        moved.rename(directory)
        lib.Deinitialize()
    """)
    calls = {
        "channel": 'channel.QuickLog("Mod", "Case", f"m{i}.")',
        "library": 'lib.QuickLog("Mod", "Case", f"m{i}.", 1, "Stuck")',
        "message": 'm = channel.CreateLogMsg("Mod", "Case"); m.Add(f"m{i}."); m.Send()',
    }
    for name, call in calls.items():
        shutil.rmtree(tmp_path / "log", ignore_errors=True)
        proc = subprocess.Popen([sys.executable, "-c", code.format(call=call), str(config),
                                 str(tmp_path / "log" / "Stuck")],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        assert proc.stdout.readline() == "sending\n", name
        time.sleep(1)
        proc.send_signal(signal.SIGINT)
        try:
            out, err = proc.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            raise AssertionError(f"{name}: Ctrl-C did not end the wait for room") from None
        assert proc.returncode == 0 and out.startswith("interrupted "), f"{name}: {out} {err}"
        sent = int(out.split()[1])
        # The interrupted message is queued all the same: every message up to it is written.
        written = "".join(p.read_text() for p in (tmp_path / "log").rglob("*.txt"))
        for i in range(sent + 2):
            assert (f"m{i}." in written) == (i <= sent), f"{name}: m{i} of {sent}: {written}"
