"""A Python program that logs into the log server, the counterpart of SvrcomClient.cpp through the
orxloglib2 binding: count numbered messages "<name> <i>" (module <name>, case "Seq") on
"ToServer".

    svrcom_client.py <config> <name> <count> <pause microseconds>
"""

import sys
import time

import orxloglib2


def main(config, name, count, pause):
    lib = orxloglib2.OrxLogLib()
    if not lib.Initialize(name, config) or not lib.OpenLogChannel("ToServer"):
        print(lib.LastErrorCode, lib.LastErrorDescription, file=sys.stderr)
        return 1
    channel = lib.LogChannel("ToServer")
    for i in range(count):
        channel.QuickLog(name, "Seq", f"{name} {i}")
        if pause:
            time.sleep(pause / 1e6)
    lib.Deinitialize()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])))
