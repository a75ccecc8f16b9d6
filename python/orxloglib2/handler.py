"""A logging.Handler that writes Python logging records through an OrxLog channel."""

import logging
import os
import sys

from ._orxloglib2 import (LEVEL_ALARM, LEVEL_ERROR, LEVEL_INFO, LEVEL_WARNING, OrxLogLib,
                          OrxLogMsg)

# The attributes every LogRecord has; the others were given with extra={...}.
_RECORD_ATTRIBUTES = frozenset(logging.makeLogRecord({}).__dict__) | {"message", "asctime"}


def level_bits(levelno, debug_level=LEVEL_INFO):
    """The OrxLog level bits for a logging level number; levels below INFO (DEBUG) give
    debug_level."""
    if levelno >= logging.CRITICAL:
        return int(LEVEL_ALARM)
    if levelno >= logging.ERROR:
        return int(LEVEL_ERROR)
    if levelno >= logging.WARNING:
        return int(LEVEL_WARNING)
    if levelno >= logging.INFO:
        return int(LEVEL_INFO)
    return int(debug_level)


def record_extras(record):
    """The fields a record was given with extra={...}, by name."""
    return {name: value for name, value in record.__dict__.items()
            if name not in _RECORD_ATTRIBUTES}


class OrxLogHandler(logging.Handler):
    """Sends every record as one log message to an OrxLog channel.

    The logger's name becomes the message's module, the function that logged its case, the
    formatted record (with any traceback) its text, and the fields given with extra={...} its
    named parameters (values as text); INFO maps to LEVEL_INFO, WARNING to LEVEL_WARNING, ERROR
    to LEVEL_ERROR, CRITICAL to LEVEL_ALARM, and DEBUG to debug_level (default LEVEL_INFO).

    The handler holds an OrxLogLib object, so the library stays initialised while the handler
    lives; close() releases it (logging.shutdown() at exit closes every handler), and when it was
    the last OrxLogLib object the library is de-initialised and its files completed.

    With config_file the handler initialises the library itself (application name app_name,
    default: the program's file name) and opens the channel; RuntimeError with the library's
    error text when either fails. Without it, the library must already be initialised
    (RuntimeError otherwise); open the channel before logging: records for a channel that is not
    open are dropped, as the library drops them.

        logging.getLogger().addHandler(
            orxloglib2.OrxLogHandler("StdLog", config_file="/etc/myapp/logging.kcf"))
    """

    def __init__(self, channel="StdLog", level=logging.NOTSET, *, config_file=None,
                 app_name=None, debug_level=LEVEL_INFO):
        super().__init__(level)
        self.channel = channel
        self.debug_level = debug_level
        self._lib = OrxLogLib()
        if config_file is not None:
            self._start(config_file, app_name)
        elif not self._lib.IsInitialized:
            self._lib = None
            raise RuntimeError(
                "OrxLogHandler: the OrxLog library is not initialised; give config_file=..., "
                "or call OrxLogLib().Initialize(app_name, config_file) before creating the "
                "handler")

    def _start(self, config_file, app_name):
        if app_name is None:
            app_name = os.path.basename(sys.argv[0]) if sys.argv and sys.argv[0] else "python"
        if not self._lib.Initialize(app_name, config_file) or \
                self._lib.OpenLogChannel(self.channel) is None:
            error = f"{self._lib.LastErrorCode}: {self._lib.LastErrorDescription}"
            self._lib = None
            raise RuntimeError(error)

    def emit(self, record):
        lib = self._lib
        if lib is None:
            return
        try:
            bits = level_bits(record.levelno, self.debug_level)
            extras = record_extras(record)
            if not extras:
                lib.QuickLog(record.name, record.funcName or "", self.format(record), bits,
                             self.channel)
                return
            message = OrxLogMsg()
            message.Create(record.name, record.funcName or "", bits, self.channel)
            message.Add(self.format(record))
            for name, value in extras.items():
                message.AddParam(name, value)
            message.Send()
        except Exception:  # logging's contract: report through handleError, never raise
            self.handleError(record)

    def close(self):
        self.acquire()
        try:
            self._lib = None
        finally:
            self.release()
        super().close()
