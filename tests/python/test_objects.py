"""The three automation classes on an initialised library (this file runs in its own process)."""

import pytest

import orxloglib2
from orxloglib2 import OrxLogLib, OrxLogMsg, OrxOutputLogChannel


@pytest.fixture(scope="module")
def lib(tmp_path_factory):
    from conftest import CONFIG
    directory = tmp_path_factory.mktemp("objects")
    config = directory / "test.kcf"
    config.write_text(CONFIG.format(log=directory / "log"))
    library = OrxLogLib()
    assert library.Initialize("ObjectTests", str(config)), library.LastErrorDescription
    yield library
    assert library.Deinitialize()


def test_channel_object_follows_its_channel_by_name(lib):
    channel = lib.OpenLogChannel("Audit")
    assert channel.Name == "Audit" and channel.Name is not channel.Name
    assert channel.IsOpen and isinstance(channel.CurrentLogFile, str)
    assert lib.CloseLogChannel("Audit")
    assert channel.IsOpen is False and channel.CurrentLogFile is None
    assert channel.QuickLog("M", "C", "text") is False
    assert channel.AddForward("StdLog") is False and channel.RemoveForward("StdLog") is False
    assert channel.CreateLogMsg("M", "C").IsNullLogMsg is True
    assert lib.OpenLogChannel("Audit") is not None
    assert channel.IsOpen and channel.QuickLog("M", "C", "text") is True


def test_library_lookups_and_errors(lib):
    assert lib.LogChannel("StdLog").Name == "StdLog"
    assert lib.LogChannel("Unopened") is None
    assert lib.OpenLogChannel("NoSuchSection") is None
    assert lib.LastErrorCode == -1101
    assert lib.LastErrorDescription == \
        "Config file does not contain a section for logchannel 'NoSuchSection'"
    assert lib.QuickLog("M", "C", "text", 1, "NoSuchChannel") is True
    assert lib.CloseLogChannel("StdLog") is False and lib.LastErrorCode == -1200


def test_settings_getters_give_none_for_a_missing_key(lib, tmp_path, monkeypatch):
    monkeypatch.setenv("ORX_USER_SETTINGS_DIR", str(tmp_path))
    monkeypatch.setenv("ORX_MACHINE_SETTINGS_DIR", str(tmp_path))
    key = "Software\\NoOrg\\NoApp\\Settings"
    assert lib.GetRegistrySettingCurrentUser(key, "Value") is None
    assert lib.GetRegistrySettingLocalMachine(key, "Value") is None


def test_factory_objects_start_unconnected():
    channel = OrxOutputLogChannel()
    assert (channel.Name, channel.IsOpen, channel.CurrentLogFile) == ("", False, None)
    msg = OrxLogMsg()
    assert msg.IsNullLogMsg and msg.LogLevel == -1 and msg.Text == "" and not msg.WillBeLogged
    assert msg.Send() is True and msg.Cancel() is True


def test_message_members(lib):
    msg = OrxLogMsg()
    msg.Create("Mod", "Case")  # defaults: LEVEL_INFO on StdLog
    assert not msg.IsNullLogMsg and msg.WillBeLogged
    assert msg.WillBeLoggedTo("StdLog") and not msg.WillBeLoggedTo("Audit")
    assert (msg.Module, msg.Case, msg.LogLevel) == ("Mod", "Case", 1)
    msg.LogLevel = orxloglib2.LEVEL_ERROR
    msg.AddLogLevel(orxloglib2.LEVEL_ALARM)
    assert msg.LogLevel == 12
    msg.Add("Grüße ")
    msg.Add(42)
    assert msg.Text == "Grüße 42"
    assert len(msg.TimeAsString) == len("07.03.2012 14:05:09")
    assert msg.Send() is True and msg.Send() is False
    msg.Add("late")
    assert msg.Text == "Grüße 42" and not msg.WillBeLogged
    assert msg.Cancel() is False and msg.IsNullLogMsg  # cancelling lets go of the message


@pytest.mark.parametrize("copy_value, copy_name, text", [
    (True, True, "n=5"), (False, True, "n"), (True, False, "5"), (False, False, ""),
    (7, 0, "5"),  # any non-zero value counts as true
])
def test_add_param_copies_into_text(lib, copy_value, copy_name, text):
    msg = lib.OpenLogChannel("Audit").CreateLogMsg("Mod", "Case", orxloglib2.LEVEL_WARNING)
    assert msg.LogLevel == 2
    assert msg.AddParam("n", "5", copy_value, copy_name) is True
    assert msg.Text == text
    assert msg.Cancel() is True and msg.IsNullLogMsg


@pytest.mark.parametrize("cls, ids", [
    (OrxLogLib, {"Initialize": 2, "Deinitialize": 3, "IsInitialized": 4, "Enabled": 5,
                 "OpenLogChannel": 6, "ConfigFile": 7, "LastErrorCode": 8,
                 "LastErrorDescription": 9, "LogChannel": 10, "NumOrxLogLibInstances": 11,
                 "QuickLog": 12, "ShowAutoDeinitMsgBox": 13, "CloseLogChannel": 14,
                 "RunApplication": 15, "GetRegistrySettingLocalMachine": 16,
                 "GetRegistrySettingCurrentUser": 17}),
    (OrxOutputLogChannel, {"Name": 1, "CurrentLogFile": 2, "QuickLog": 3, "CreateLogMsg": 4,
                           "IsOpen": 5, "AddForward": 6, "RemoveForward": 7}),
    (OrxLogMsg, {"Create": 1, "TimeAsString": 3, "Module": 4, "Case": 5, "Text": 6,
                 "LogChannelName": 7, "LogLevel": 8, "AddLogLevel": 9, "Send": 10,
                 "Cancel": 11, "WillBeLogged": 12, "Add": 13, "AddParam": 14,
                 "IsNullLogMsg": 15, "WillBeLoggedTo": 16}),
])
def test_dispatch_ids_name_every_member(cls, ids):
    assert cls.DispIds == ids
    assert all(hasattr(cls, name) for name in ids)


def test_invoke_calls_methods_and_properties(lib):
    channel = lib.Invoke(6, "Audit")  # OpenLogChannel
    assert channel.Invoke(1) == "Audit"  # Name
    msg = channel.Invoke(4, "Mod", "Case", 2)  # CreateLogMsg
    msg.Invoke(13, "late bound")  # Add
    msg.Invoke(8, 6)  # LogLevel written
    assert (msg.Text, msg.Invoke(8)) == ("late bound", 6)
    assert msg.Invoke(11) is True  # Cancel
    with pytest.raises(KeyError):
        msg.Invoke(2)  # the unused id
    with pytest.raises(TypeError):
        lib.Invoke(4, True)  # IsInitialized is read-only
