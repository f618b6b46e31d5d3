"""A universal over owl:topObjectProperty beside an at-least over data values.

∀topObjectProperty.¬B is encoded with a fresh individual every element reaches
(⊤ ⊑ ∃w.{o}). A tableau node labelled {o} once grew its own w-successor before
the nominal merge moved it into o's node; the successor, reparented there and
labelled {o} too, did the same, and the search ran to its bounds. Each run below
is a child process with no time bound and a pinned node budget: a search that
runs away again ends undecided (incomplete, or warned) rather than slow.
"""

import os
import subprocess
import sys

import pytest

DATA = os.path.join(os.path.dirname(__file__), "data", "top_role_data_values")
E = "http://ex.org/g#E"

CHILD = """
import sys, warnings, kelmon
path, cls = sys.argv[1], sys.argv[2]
with warnings.catch_warnings(record=True) as caught:
    warnings.simplefilter("always")
    sat = kelmon.is_class_satisfiable(path, cls)
c = kelmon.classify(path, per_pair_timeout_ms=0, global_deadline_ms=0)
print(sat, len(caught), c.complete, cls in c.unsatisfiable)
"""

CASES = [
    # E's two integers are data values, not elements: ¬B need hold of nothing
    # that is B, and no element need be B.
    ("two_values.ofn", True),
    # E ⊑ B puts E's own element in B, against the universal ¬B.
    ("two_values_e_in_b.ofn", False),
    # Two distinct values drawn from a one-integer range.
    ("two_values_one_integer.ofn", False),
]


@pytest.mark.parametrize("name,satisfiable", CASES, ids=[c[0] for c in CASES])
def test_class_is_decided_complete_under_a_pinned_node_budget(name, satisfiable):
    env = dict(os.environ, KELMON_MAX_NODES="2000", KELMON_HYPER_MAX_NODES="20000")
    out = subprocess.run([sys.executable, "-c", CHILD, os.path.join(DATA, name), E], env=env,
                         capture_output=True, check=True, text=True)
    sat, warned, complete, unsat = out.stdout.split()
    assert (sat, warned) == (str(satisfiable), "0")
    assert (complete, unsat) == ("True", str(not satisfiable))
