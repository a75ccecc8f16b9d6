"""OrxLogHandler: Python logging records written through a channel."""

import logging

import pytest

from orxloglib2 import OrxLogHandler
from orxloglib2.handler import level_bits


@pytest.mark.parametrize("levelno, bits", [
    (logging.DEBUG, 1), (logging.INFO, 1), (25, 1), (logging.WARNING, 2), (35, 2),
    (logging.ERROR, 4), (logging.CRITICAL, 8), (60, 8),
])
def test_logging_levels_map_to_level_bits(levelno, bits):
    assert level_bits(levelno) == bits
    assert level_bits(levelno, debug_level=8) == (8 if levelno < logging.INFO else bits)


def test_a_handler_without_configuration_needs_an_initialised_library(run_py):
    run_py("""
        import pytest, orxloglib2
        with pytest.raises(RuntimeError, match="library is not initialised; give config_file"):
            orxloglib2.OrxLogHandler("StdLog")
    """)


def test_extra_fields_become_parameters_and_debug_takes_the_chosen_level(run_py, config,
                                                                          tmp_path):
    run_py("""
        import logging, sys, logged_entries, orxloglib2
        handler = orxloglib2.OrxLogHandler("Audit", config_file=sys.argv[1],
                                           debug_level=orxloglib2.LEVEL_WARNING)
        log = logging.getLogger("shop")
        log.addHandler(handler)
        log.setLevel(logging.DEBUG)
        log.info("order %d", 7, extra={"amount": 12.5, "who": "ann", "note": None})
        log.debug("details")
        logging.shutdown()
        records = logged_entries.user_entries(sys.argv[2])
        assert [(r.level, r.text, r.params) for r in records] == [
            (1, "order 7", {"amount": "12.5", "note": "", "who": "ann"}), (2, "details", {})]
    """, config, tmp_path / "log" / "Audit")


def test_unreadable_configuration_raises_with_the_library_error(tmp_path):
    with pytest.raises(RuntimeError, match="-1001: Cannot open config file: "):
        OrxLogHandler(config_file=str(tmp_path / "missing.kcf"))


def test_records_reach_the_channel_and_shutdown_completes_the_files(run_py, config, tmp_path):
    run_py("""
        import logging, pathlib, sys, logged_entries, orxloglib2
        handler = orxloglib2.OrxLogHandler("Audit", config_file=sys.argv[1], app_name="HandlerApp")
        log = logging.getLogger("app.db")
        log.addHandler(handler)
        log.setLevel(logging.DEBUG)

        def connect():
            log.debug("debug %d", 1)
            log.warning("disk at %d%%", 93)
            try:
                raise ValueError("boom")
            except ValueError:
                log.exception("failed")
            log.critical("down")

        connect()
        logging.shutdown()  # closes the handler, which releases the last library object
        assert orxloglib2.OrxLogLib().IsInitialized is False
        header = logged_entries.header_values(logged_entries.klf_files(sys.argv[2])[0])
        assert header["Application"] == "HandlerApp" and header["Logchannel"] == "Audit"
        records = logged_entries.user_entries(sys.argv[2])
        assert [(r.module, r.case, r.level) for r in records] == \\
            [("app.db", "connect", 1), ("app.db", "connect", 2), ("app.db", "connect", 4),
             ("app.db", "connect", 8)]
        assert [r.text for r in records[:2]] == ["debug 1", "disk at 93%"]
        assert records[2].text.startswith("failed\\nTraceback")
        assert records[2].text.endswith("ValueError: boom")
    """, config, tmp_path / "log" / "Audit")
