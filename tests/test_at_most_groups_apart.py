"""An at-most restriction whose successors are mostly apart from none, with a
few kept apart by distinctness or disjoint labels (tests/data/at_most_groups_apart.ofn:
a node with 54 q-successors of which 20 are apart in pairs, at most 2
allowed). Whether they fit the allowed groups was searched over every way of
placing the free ones first, 2^34 and more ways, with no bound checked: the
call never returned, whatever its deadline. Runs without a clock under a
pinned tableau budget: the answer is decided, and the peer agrees."""

import os

import pytest

from clockless_calls import CLASSIFY, answer_without_clock, with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data", "at_most_groups_apart.ofn")
NS = "http://ex.org/g#"
PINNED = {"KELMON_MAX_TABLEAU_WORK": "100000"}

# (id, extra axioms, unsatisfiable classes, direct [sub, super] pairs), each checked with the peer.
CASES = [
    ("as_found", "", [], []),
    # A third class below both: their successors' groups settle nothing about it.
    ("below_both", "SubClassOf(:D ObjectIntersectionOf(:A :C))", [], [["D", "A"], ["D", "C"]]),
]


@pytest.mark.parametrize("extra, unsatisfiable, pairs", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_successor_groups_are_decided(tmp_path, extra, unsatisfiable, pairs):
    (complete, undecided, unsat, direct), warned = answer_without_clock(
        CLASSIFY, with_axioms(DATA, extra, tmp_path), None, PINNED)
    assert (complete, undecided) == (True, 0)
    assert [u.replace(NS, "") for u in unsat] == unsatisfiable
    assert [[a.replace(NS, ""), b.replace(NS, "")] for a, b in direct] == pairs
    assert warned == []
