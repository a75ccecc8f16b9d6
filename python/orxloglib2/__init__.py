"""OrxLog for Python: the automation object model of the logging library.

    import orxloglib2
    lib = orxloglib2.OrxLogLib()
    if not lib.Initialize("MyApp", "/etc/myapp/logging.kcf"):
        raise SystemExit(lib.LastErrorDescription)
    channel = lib.OpenLogChannel("Audit")      # None when the channel cannot be opened
    msg = channel.CreateLogMsg("Billing", "Invoice", orxloglib2.LEVEL_WARNING)
    msg.Add("invoice rejected")
    msg.AddParam("id", 4711)
    msg.Send()                                 # or just drop msg: an unsent message is sent
    del lib                                    # the last OrxLogLib de-initialises the library

Classes: OrxLogLib, OrxOutputLogChannel, OrxLogMsg; the level bits OrxLogLevel (also as the
module constants LEVEL_INFO, LEVEL_WARNING, LEVEL_ERROR, LEVEL_ALARM); OrxLogHandler, a
logging.Handler that writes Python logging records through a channel.

Members keep the names, parameter order and defaults of the automation interface; texts that
the interface gives as null strings are None. Each class has DispIds (member name to dispatch
id) and Invoke(dispid, *args) for callers that bind late.
"""

from ._orxloglib2 import (
    LEVEL_ALARM,
    LEVEL_ERROR,
    LEVEL_INFO,
    LEVEL_WARNING,
    OrxLogLevel,
    OrxLogLib,
    OrxLogMsg,
    OrxOutputLogChannel,
)
from .handler import OrxLogHandler

__all__ = [
    "LEVEL_ALARM",
    "LEVEL_ERROR",
    "LEVEL_INFO",
    "LEVEL_WARNING",
    "OrxLogHandler",
    "OrxLogLevel",
    "OrxLogLib",
    "OrxLogMsg",
    "OrxOutputLogChannel",
]
