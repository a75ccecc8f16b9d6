"""Engine calls that wait let the process's other Python threads run (own process)."""

import threading
import time

from orxloglib2 import OrxLogLib

# One message fits into this channel's list; a further sender waits for the next write.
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

    ticks = []
    stop = threading.Event()

    def tick():
        while not stop.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.005)

    ticker = threading.Thread(target=tick)
    ticker.start()
    # The first message fills the list; each further one waits for the channel's next write,
    # which comes once a second.
    start = time.monotonic()
    for i in range(3):
        assert channel.QuickLog("Mod", "Case", f"m{i}")
    end = time.monotonic()
    stop.set()
    ticker.join()

    assert end - start > 0.5
    assert len([t for t in ticks if start + 0.1 < t < end - 0.1]) > 10
    assert lib.Deinitialize()
