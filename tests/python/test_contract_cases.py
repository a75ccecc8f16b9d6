"""The table of contract cases (tests/support/contract_cases.txt) through the binding."""

import os
import pathlib

import pytest

from orxloglib2 import OrxLogLib, OrxOutputLogChannel

SUPPORT = pathlib.Path(__file__).resolve().parent.parent / "support"


def read_cases(surface):
    """(case, expected) for the rows that apply to the surface; true and false become bools."""
    cases = []
    for line in (SUPPORT / "contract_cases.txt").read_text().splitlines():
        words = line.split("#")[0].split()
        if len(words) < 2:
            continue
        name, result = words[0], words[1]
        for exception in words[2:]:
            if exception.startswith(surface + "="):
                result = exception[len(surface) + 1:]
        if result != "-":
            value = {"true": True, "false": False}.get(result)
            cases.append((name, int(result) if value is None else value))
    return cases


@pytest.fixture(scope="module")
def channels(tmp_path_factory):
    os.environ["ORX_CASES_DIR"] = str(tmp_path_factory.mktemp("cases"))
    lib = OrxLogLib()
    assert lib.Initialize("Contracts", str(SUPPORT / "contract_cases.kcf")), \
        lib.LastErrorDescription
    opened = {name: lib.OpenLogChannel(name) for name in ("Open", "Filtered", "Closed")}
    assert all(opened.values()) and lib.CloseLogChannel("Closed")
    yield lib, opened
    assert lib.Deinitialize()


def stale_message_send(lib, channel):
    message = channel["Open"].CreateLogMsg("M", "C")
    message.Send()
    return message.Send()


def last_error_after_success(lib, channel):
    lib.OpenLogChannel("NoSuchSection")
    lib.OpenLogChannel("Open")
    channel["Open"].QuickLog("M", "C", "t")
    return lib.LastErrorCode


CASES = {
    "quicklog_open_channel": lambda lib, ch: ch["Open"].QuickLog("Allowed", "C", "t"),
    "quicklog_filtered_channel": lambda lib, ch: ch["Filtered"].QuickLog("Other", "C", "t"),
    "quicklog_closed_channel": lambda lib, ch: ch["Closed"].QuickLog("Allowed", "C", "t"),
    "quicklog_null_channel": lambda lib, ch: OrxOutputLogChannel().QuickLog("Allowed", "C", "t"),
    "null_message_is_null": lambda lib, ch: ch["Closed"].CreateLogMsg("M", "C").IsNullLogMsg,
    "null_message_send": lambda lib, ch: ch["Closed"].CreateLogMsg("M", "C").Send(),
    "stale_message_send": stale_message_send,
    "last_error_after_success": last_error_after_success,
}


@pytest.mark.parametrize("name,expected", read_cases("python"), ids=lambda value: str(value))
def test_case_gives_the_tables_result(channels, name, expected):
    assert name in CASES, f"no Python form of the case {name}"
    result = CASES[name](*channels)
    assert type(result) is type(expected) and result == expected
