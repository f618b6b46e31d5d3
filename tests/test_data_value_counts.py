"""Exactly, at most and at least one value in a data range (``=1 v xsd:double``).

value_counts.ofn: a class with ``=1 v xsd:double`` and its subclasses, one with
``=1 v xsd:integer`` (a double and an integer are two values: ``Both`` is satisfiable,
``Odd`` with at most one value of any kind is not), two values 5 and 2 that are both
integers where at most one integer is allowed (``Clash``), a value 5 that rules out 6
(``FiveOnly`` ⊑ ``NotSix``), a boolean that is true or false but not absent, a
definition by ``=1 unit Unit`` and ``=1 u xsd:double`` that a class meets with one
successor and one value, and two or three boolean values. The expected lines are the
peer's classification, but for one line noted below.

The hypertableau translates at-most and at-least-one over a data range, and checks
that each value node of a model can take a value; its models then decide pairs without
the completion tableau, which a node budget of one keeps from deciding anything.
"""

import os
import subprocess
import sys

import pytest

PATH = os.path.join(os.path.dirname(__file__), "data", "datavalues", "value_counts.ofn")
NS = "http://ex.org/keys#"

EXPECTED = {
    ("Both", "Counter"), ("Both", "Measure"), ("FalseOnly", "Reading"),
    ("FiveOnly", "HasFive"), ("FiveOnly", "NotSix"), ("FiveOnly", "OneInt"),
    ("Length", "Measure"), ("Mass", "Measure"),
    ("NoClash", "FiveOnly"), ("NoClash", "HasFive"), ("NoClash", "Measure"), ("NoClash", "NotSix"),
    ("NoClash", "OneInt"), ("NoClash", "Small"), ("Small", "HasFive"),
    ("TrueReading", "Flag"), ("TrueReading", "Reading"),
    ("unsat", "Clash"), ("unsat", "NoFlag"), ("unsat", "Odd"),
    ("Scale", "Weighed"), ("Switches", "TwoFlags"),
    # The peer finds ThreeFlags (three boolean values) satisfiable and below TwoFlags;
    # xsd:boolean has two values, so it is empty.
    ("unsat", "ThreeFlags"),
}


CHILD = """
import sys, kelmon
from taxonomy_lines import taxonomy_lines
c = kelmon.classify(sys.argv[1], per_pair_timeout_ms=0, global_deadline_ms=0)
print(c.complete, c.timed_out_pairs)
print("\\n".join(sorted(taxonomy_lines(c))))
"""


def classify_pinned(path=PATH, **switches):
    """Classifies without time bounds in a child process (node budgets are read once
    per process): the answer depends on the work allowed, never on the machine."""
    env = dict(os.environ, **switches)
    env["PYTHONPATH"] = os.pathsep.join([os.path.dirname(__file__), env.get("PYTHONPATH", "")])
    out = subprocess.run([sys.executable, "-c", CHILD, path], env=env, capture_output=True, check=True, text=True)
    head, *lines = out.stdout.split("\n")
    complete, timed_out = head.split()
    return complete == "True", int(timed_out), {line for line in lines if line}


def expected_lines():
    return {f"unsat\t{NS}{b}" if a == "unsat" else f"{NS}{a}\t{NS}{b}" for a, b in EXPECTED}


@pytest.mark.parametrize("switches", [
    {},
    {"KELMON_ROLE_ABSORPTION": "0"},
    # A pinned work budget per tableau test, both engines: a leaf whose value
    # counts were called unsettled sent the search through every other branch
    # (minutes), and the budget then left tests open.
    {"KELMON_MAX_TABLEAU_WORK": "20000"},
    {"KELMON_MAX_TABLEAU_WORK": "20000", "KELMON_HYPERTABLEAU": "0"},
], ids=["auto", "no-role-absorption", "work-budget", "tableau-work-budget"])
def test_value_counts_classify_exactly(switches):
    complete, timed_out, lines = classify_pinned(**switches)
    assert complete and timed_out == 0
    assert lines == expected_lines()


# Two or more values told apart (three boolean values, or the negation of =1 in a
# definition): no clause says their values differ, so models that count them are not
# taken and these classes need the tableau.
APART = ("Switches", "TwoFlags", "ThreeFlags", "Weighed", "Scale")


def test_models_with_counted_values_decide_without_the_tableau(tmp_path):
    # One node per tableau test: only the hypertableau's models and closed runs can
    # answer. With the counts left out of the clauses no model was trusted and the
    # pairs stayed open.
    with open(PATH, encoding="utf-8") as f:
        kept = [line for line in f if not any(f":{name}" in line for name in APART)]
    path = tmp_path / "value_counts_at_most.ofn"
    path.write_text("".join(kept), encoding="utf-8")
    complete, timed_out, lines = classify_pinned(str(path), KELMON_MAX_NODES="1")
    assert complete and timed_out == 0
    assert lines == {line for line in expected_lines() if not any(f"#{name}" in line for name in APART)}



# weight_with_individuals.ofn: mecheng's shape. A nominal puts every individual into
# each test; Weight is defined by =1 unit Unit and =1 weightValue xsd:double, whose
# negation (in the definition's other direction) counts two values apart, and
# FinishedWeight is Weight with a value.
WEIGHT = os.path.join(os.path.dirname(__file__), "data", "datavalues", "weight_with_individuals.ofn")
W = "http://ex.org/weight#"
WEIGHT_EXPECTED = {
    f"{W}FinishedWeight\t{W}Parameter", f"{W}FinishedWeight\t{W}Weight",
    f"{W}Weight\t{W}FinishedWeight", f"{W}Weight\t{W}Parameter",
}
# Two values of a one-value set: empty (the peer says otherwise: it counts the one
# value twice).
TWO_READINGS = ('SubClassOf(:TwoReadings DataMinCardinality(2 :reading DataOneOf("x")))\n'
                "SubClassOf(:TwoReadings :Parameter)\n")
# A choice below Weight: only a model of Weight outside Light tells Weight ⊑ Light false.
LIGHT_OR_HEAVY = "SubClassOf(:Weight ObjectUnionOf(:Light :Heavy))\n"


@pytest.mark.parametrize("extra, switches, may_stay_open", [
    # Unbounded: every test decided, by whatever route.
    ("", {}, False),
    (TWO_READINGS, {}, False),
    # One node per tableau test: Weight and FinishedWeight are decided by their labels'
    # models, whose values were checked (before, the key-count guard sent them to the
    # tableau and they stayed open).
    ("", {"KELMON_MAX_NODES": "1"}, False),
    # The same for the pairs: a pair's model had its values checked too (before, pairs
    # of classes that count over keys went to the tableau and Weight ⊑ Light stayed open).
    (LIGHT_OR_HEAVY, {"KELMON_MAX_NODES": "1"}, False),
    # TwoReadings's label model told two values apart: it is never taken, so the class
    # may stay open, never satisfiable.
    (TWO_READINGS, {"KELMON_MAX_NODES": "1"}, True),
], ids=["unbounded", "unbounded-two-readings", "one-node", "one-node-light-or-heavy", "one-node-two-readings"])
def test_checked_label_models_decide_classes_counted_over_values(tmp_path, extra, switches, may_stay_open):
    path = tmp_path / "weight.ofn"
    with open(WEIGHT, encoding="utf-8") as f:
        text = f.read()
    path.write_text(text[:text.rindex(")")] + extra + ")\n", encoding="utf-8")
    complete, timed_out, lines = classify_pinned(str(path), **switches)
    expected = WEIGHT_EXPECTED | ({f"unsat\t{W}TwoReadings"} if extra == TWO_READINGS else set())
    if complete or not may_stay_open:
        assert complete and timed_out == 0
        assert lines == expected
        return
    assert {line for line in lines if "TwoReadings" not in line} == WEIGHT_EXPECTED
