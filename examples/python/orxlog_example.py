#!/usr/bin/python3
"""A Python program that logs through the orxloglib2 binding.

    orxlog_example.py <config file> [count]

Sends count messages (default 10) through the automation objects and the same number of
Python logging records through OrxLogHandler, all on the channel "StdLog". Dropping the last
OrxLogLib object (here: at the end of main and the handler's close) de-initialises the library,
which completes the files.
"""

import logging
import sys

import orxloglib2


def main(config_file, count):
    lib = orxloglib2.OrxLogLib()
    if not lib.Initialize("orxlog_example.py", config_file):
        print(f"cannot initialise: {lib.LastErrorCode} {lib.LastErrorDescription}",
              file=sys.stderr)
        return 1
    channel = lib.LogChannel("StdLog")
    for i in range(count):
        msg = channel.CreateLogMsg("Example", "Loop", orxloglib2.LEVEL_WARNING if i % 2 else 1)
        msg.Add(f"message {i}")
        msg.AddParam("index", i)
        msg.Send()

    handler = orxloglib2.OrxLogHandler("StdLog")
    log = logging.getLogger("example")
    log.addHandler(handler)
    log.setLevel(logging.INFO)
    for i in range(count):
        log.info("record %d", i)
    print(channel.CurrentLogFile)
    log.removeHandler(handler)
    handler.close()
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <config file> [count]")
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 10))
