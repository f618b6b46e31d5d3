"""The set_switch fixture knows every switch of the native table and refuses per-process ones."""

import pytest

from conftest import _SWITCH_LIST, switch_reads, switch_table


def test_every_table_line_is_understood():
    with open(_SWITCH_LIST, encoding="utf-8") as f:
        lines = [line for line in f if line.startswith("KELMON_SWITCH(")]
    reads = switch_reads()
    assert len(reads) == len(lines) > 0
    assert reads["KELMON_CLASSIFY_DENSE_MAX"] == "Use"
    rows = switch_table.switches()
    assert len(rows) == len(lines)
    assert {s["kind"] for s in rows} <= set(switch_table.KINDS)
    dense = next(s for s in rows if s["name"] == "KELMON_CLASSIFY_DENSE_MAX")
    assert (dense["rule"], dense["default"], dense["kind"]) == ("Number", "60000", "Tuning")
    assert dense["description"].startswith("Most classes")


def test_the_readme_lists_exactly_the_user_switches():
    with open(switch_table.README, encoding="utf-8") as f:
        listed = switch_table.readme_table(f.read())
    assert listed is not None, "README.md lacks the switch table markers"
    assert listed == switch_table.table(), "run scripts/switch-table --write"
    users = [s["name"] for s in switch_table.switches() if s["kind"] == "User"]
    assert users and all(f"| `{name}` |" in listed for name in users)
    assert listed.count("\n| `KELMON_") == len(users)


# (rule, default number, what the table says when the variable is unset)
DEFAULTS = [
    ("Number", "750", "750"),
    ("NumberTrimmed", "50000", "50000"),
    ("OnUnlessZero", "0", "on"),
    ("OnUnlessZeroOrEmpty", "0", "on"),
    ("OnlyForOne", "0", "off"),
    ("WhenSet", "0", "off"),
    ("ForYes", "0", "off"),
    ("Text", "0", "unset"),
]


@pytest.mark.parametrize("rule, number, shown", DEFAULTS, ids=[d[0] for d in DEFAULTS])
def test_the_table_shows_what_an_unset_variable_means(rule, number, shown):
    row = {"id": "X", "name": "KELMON_X", "rule": rule, "default": number, "read": "Use", "kind": "User",
           "description": "what it does"}
    assert switch_table.table([row, dict(row, name="KELMON_Y", kind="Tuning")]).splitlines()[2:] == [
        f"| `KELMON_X` | {shown} | what it does |"]


def test_unknown_names_are_refused(set_switch):
    with pytest.raises(KeyError, match="KELMON_NO_SUCH_SWITCH"):
        set_switch("KELMON_NO_SUCH_SWITCH", "1")


@pytest.mark.parametrize("name", [n for n, read in switch_reads().items() if read == "Process"] or
                         [pytest.param(None, marks=pytest.mark.skip(reason="no switch is read once per process"))])
def test_switches_read_once_per_process_are_refused(set_switch, name):
    with pytest.raises(ValueError, match="subprocess"):
        set_switch(name, "1")
