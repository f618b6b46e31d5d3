"""Shared fixtures: `set_switch` sets a KELMON_ switch for one test; `write_document` writes a small document."""

import importlib.machinery
import importlib.util
import os

import pytest

from kernel_cases import document


def _load_switch_table():
    """scripts/switch-table as a module: the one reader of the switch registry on this side."""
    path = os.path.join(os.path.dirname(__file__), "..", "scripts", "switch-table")
    loader = importlib.machinery.SourceFileLoader("switch_table", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("switch_table", loader))
    loader.exec_module(module)
    return module


switch_table = _load_switch_table()
_SWITCH_LIST = switch_table.SWITCH_LIST


def switch_reads():
    """Each switch of the native table and when it is read ("Process" or "Use")."""
    return {s["name"]: s["read"] for s in switch_table.switches()}


@pytest.fixture
def set_switch(monkeypatch):
    """set_switch(name, value) sets a switch until the test ends (None unsets it).

    A switch read once per process keeps its first value in this process, so it
    is refused: a test that needs it at another value runs a subprocess.
    """
    reads = switch_reads()

    def set_(name, value):
        if name not in reads:
            raise KeyError(f"{name} is not a switch of native/common/switch_list.h")
        if reads[name] == "Process":
            raise ValueError(f"{name} is read once per process: set it in a subprocess")
        if value is None:
            monkeypatch.delenv(name, raising=False)
        else:
            monkeypatch.setenv(name, value)

    return set_


# The time bounds that calls without bound arguments read from switches, lifted for
# every test: an answer must not depend on how fast or how loaded the machine is.
# The node limits of the engines stay, so a test that cannot be decided still ends;
# a test of a time bound sets its switch itself (set_switch overrides these).
# A consistency test has no "no bound" value (0 is no time): 2^40 ms is 35 years.
CLOCK_FREE_SWITCHES = {
    "KELMON_REALIZE_PAIR_TIMEOUT_MS": "0",
    "KELMON_REALIZE_DEADLINE_MS": "0",
    "KELMON_JUSTIFY_ORACLE_MS": "0",
    "KELMON_JUSTIFY_SEARCH_MS": "0",
    "KELMON_CONSISTENCY_FALLBACK_MS": str(1 << 40),
}


@pytest.fixture(autouse=True)
def clock_free_bounds(monkeypatch):
    for name, value in CLOCK_FREE_SWITCHES.items():
        monkeypatch.setenv(name, value)


@pytest.fixture
def shipped_bounds(monkeypatch):
    """The time bounds a user gets, for tests that accept an undecided answer (they
    skip it) and only check that no answer is wrong: unbounded, a hard case would
    wait out the test's own time limit for the same skip."""
    for name in CLOCK_FREE_SWITCHES:
        monkeypatch.delenv(name, raising=False)


@pytest.fixture
def write_document(tmp_path):
    """write_document(body, name="o.ofn") writes a functional-syntax document over the prefix : = <http://x/>
    with `body` as its axioms, and returns its path."""

    def write_(body, name="o.ofn"):
        path = tmp_path / name
        path.write_text(document(body), encoding="utf-8")
        return str(path)

    return write_
