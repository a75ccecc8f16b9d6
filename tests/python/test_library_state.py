"""Process-wide state of the binding: each test runs in a fresh Python process."""

import logged_entries


def test_fresh_process_counts_live_library_objects_only(run_py):
    run_py("""
        import orxloglib2
        a = orxloglib2.OrxLogLib()
        assert a.IsInitialized is False
        b = orxloglib2.OrxLogLib()
        assert a.NumOrxLogLibInstances == 2
        del b
        assert a.NumOrxLogLibInstances == 1
        assert a.Enabled is True and a.ShowAutoDeinitMsgBox is False
    """)


def test_disabled_binding_reports_success_and_leaves_library_alone(run_py, config):
    run_py("""
        import sys, orxloglib2
        lib = orxloglib2.OrxLogLib()
        lib.Enabled = 0
        assert lib.Enabled is False
        assert lib.Initialize("App", sys.argv[1]) is True
        assert lib.IsInitialized is True
        channel = lib.OpenLogChannel("AnyName")
        assert (channel.Name, channel.IsOpen) == ("AnyName", False)
        assert channel.QuickLog("M", "C", "text") is True
        assert lib.LogChannel("Other").Name == "Other"
        assert lib.CloseLogChannel("StdLog") is True
        msg = channel.CreateLogMsg("M", "C")
        assert msg.IsNullLogMsg is True and msg.AddParam("n", "v") is True
        msg.Create("M", "C")
        assert msg.IsNullLogMsg is True
        assert lib.Deinitialize() is True and lib.IsInitialized is False
        lib.Enabled = True
        assert lib.LogChannel("StdLog") is None and lib.ConfigFile == ""
    """, config)


def test_initialize_follows_the_binding_flag(run_py, config, tmp_path):
    run_py("""
        import sys, orxloglib2
        lib = orxloglib2.OrxLogLib()
        missing = sys.argv[2]
        assert lib.Initialize("App", missing) is False
        assert lib.LastErrorCode == -1001 and lib.IsInitialized is False
        assert lib.Initialize("App", sys.argv[1]) is True and lib.IsInitialized is True
        assert lib.Initialize("App", missing) is True  # flag set: the library is not asked
        assert lib.ConfigFile == sys.argv[1]
        assert lib.Deinitialize() is True and lib.LogChannel("StdLog") is None
        assert lib.Deinitialize() is True
        assert lib.Initialize("App", missing) is False  # flag clear: the library is asked again
    """, config, tmp_path / "missing.kcf")


def test_last_library_object_deinitialises_and_completes_files(run_py, config, tmp_path):
    proc = run_py("""
        import sys, logged_entries, orxloglib2
        lib = orxloglib2.OrxLogLib()
        lib.ShowAutoDeinitMsgBox = True
        assert lib.Initialize("App", sys.argv[1])
        channel = lib.OpenLogChannel("Audit")
        for i in range(100):
            assert channel.QuickLog("Mod", "Case", f"message {i}", orxloglib2.LEVEL_ERROR)
        msg = channel.CreateLogMsg("Mod", "Released")
        msg.Add("filled, never sent")
        del msg
        del lib
        assert orxloglib2.OrxLogLib().IsInitialized is False
        records = logged_entries.user_entries(sys.argv[2])
        assert [r.text for r in records[:100]] == [f"message {i}" for i in range(100)]
        assert all((r.module, r.case, r.level) == ("Mod", "Case", 4) for r in records[:100])
        assert [(r.case, r.text) for r in records[100:]] == [("Released", "filled, never sent")]
    """, config, tmp_path / "log" / "Audit")
    assert proc.stderr == (
        "Debug-Ausgabe\n"
        "Die C++-LogLib war über irgendeine Instanz der COM-Klasse |OrxLogLib| initialisiert "
        "worden.\nDie Anzahl der |OrxLogLib|-COM-Klassen-Instanzen hat nun aber null erreicht.\n"
        "Deshalb wird die C++-LogLib nun deinitialisiert.\n")


def test_disabling_after_initialize_keeps_library_running(run_py, config):
    run_py("""
        import sys, orxloglib2
        lib = orxloglib2.OrxLogLib()
        assert lib.Initialize("App", sys.argv[1])
        lib.Enabled = False
        assert lib.Deinitialize() is True and lib.IsInitialized is False
        del lib
        lib = orxloglib2.OrxLogLib()
        lib.Enabled = True
        assert lib.LogChannel("StdLog") is not None  # neither call de-initialised the library
    """, config)


def test_forked_child_starts_uninitialised_and_may_initialize_again(run_py, config, tmp_path):
    child_config = tmp_path / "child.kcf"
    child_config.write_text(f"[StdLog]\nLogDirectory = {tmp_path / 'child'}\n")
    run_py("""
        import os, sys, orxloglib2
        lib = orxloglib2.OrxLogLib()
        assert lib.Initialize("Parent", sys.argv[1]), lib.LastErrorDescription
        pid = os.fork()
        if pid == 0:
            ok = (not lib.IsInitialized and lib.LogChannel("StdLog") is None
                  and lib.Initialize("Child", sys.argv[2])
                  and lib.OpenLogChannel("StdLog").QuickLog("M", "C", "in child")
                  and lib.Deinitialize())
            os._exit(0 if ok else 1)
        _, status = os.waitpid(pid, 0)
        assert os.waitstatus_to_exitcode(status) == 0, status
        assert lib.QuickLog("M", "C", "in parent")
    """, config, child_config)
    assert [r.text for r in logged_entries.user_entries(tmp_path / "child")] == ["in child"]
    assert [r.text for r in logged_entries.user_entries(tmp_path / "log" / "StdLog")] == ["in parent"]
