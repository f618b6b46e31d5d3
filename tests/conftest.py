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


@pytest.fixture
def write_document(tmp_path):
    """write_document(body, name="o.ofn") writes a functional-syntax document over the prefix : = <http://x/>
    with `body` as its axioms, and returns its path."""

    def write_(body, name="o.ofn"):
        path = tmp_path / name
        path.write_text(document(body), encoding="utf-8")
        return str(path)

    return write_
