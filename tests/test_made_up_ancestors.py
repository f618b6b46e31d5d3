"""One family whose oldest couple has no asserted parents, while every Person has a
father and a mother: the facts' model carries trees of made-up ancestors, and each
of them joins the family's blood-relation clique (a symmetric transitive super-role
of the parent roles). The consistency check must decide it from its runs over all
the individuals: each row runs in a subprocess with no wall-clock bound left to
decide anything and a tableau that may build one node, so only those runs (bounded
by work) answer and the answer does not depend on the machine's speed.

The clique gives a few hundred made-up nodes some hundred thousand edges, which
once counted as a runaway drain before any choice."""

import pathlib

import pytest

from clockless_calls import answer_without_clock, with_axioms

DATA = pathlib.Path(__file__).parent / "data" / "made_up_ancestors.ofn"
KB_RUNS_ALONE = {"KELMON_MAX_NODES": "1"}

# (extra axioms, consistent); every answer checked against the peer.
CASES = [
    ("", True),
    # z has a parent, a blood relation who is a Person.
    ("ClassAssertion(ObjectComplementOf(:BloodRelation) :z)", False),
]


@pytest.mark.parametrize("extra, expected", CASES, ids=["family", "not-blood-relation"])
def test_decided_without_a_clock(extra, expected, tmp_path):
    answer, warned = answer_without_clock("kelmon.is_consistent(path)", with_axioms(DATA, extra, tmp_path), None,
                                          KB_RUNS_ALONE)
    assert warned == []
    assert answer is expected
