"""Fixtures of the binding tests: a configuration in a fresh directory and fresh processes."""

import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

TESTS_DIR = pathlib.Path(__file__).resolve().parent
# The shared helpers, among them the KLF entry reader (through orxlogcat).
SUPPORT_DIR = TESTS_DIR.parent / "support"
sys.path.insert(0, str(SUPPORT_DIR))

CONFIG = """\
[StdLog]
LogDirectory = {log}/StdLog
LogWritePeriod = 1

[Audit]
LogDestination = KLF
LogDirectory = {log}/Audit
LogWritePeriod = 1
"""


@pytest.fixture
def config(tmp_path):
    """A configuration file with the channels StdLog and Audit writing KLF below tmp_path/log."""
    path = tmp_path / "test.kcf"
    path.write_text(CONFIG.format(log=tmp_path / "log"))
    return path


@pytest.fixture
def run_py():
    """Runs Python code in a fresh process, with argv[1:] = the given arguments; asserts that it
    ends with status 0 and returns the completed process (text stdout and stderr)."""

    def run(code, *args):
        env = dict(os.environ)
        env["PYTHONPATH"] = os.pathsep.join([str(TESTS_DIR), str(SUPPORT_DIR),
                                             env.get("PYTHONPATH", "")])
        proc = subprocess.run([sys.executable, "-c", textwrap.dedent(code), *map(str, args)],
                              capture_output=True, text=True, env=env, timeout=60)
        assert proc.returncode == 0, f"stdout:\n{proc.stdout}\nstderr:\n{proc.stderr}"
        return proc

    return run
