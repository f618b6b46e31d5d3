"""A branch stopped by a bound on its growth, not by a clash, is undecided:
the hypertableau searches again with the disjunctions it chose at node
after node trying their other disjuncts first, and a model found so is a
model. adoption_regress_disjuncts.ofn: taking the first disjunct at every
node merges subtree after subtree into the individual o until the adoption
bound stops the branch; blind_regress_disjuncts.ofn: the first disjuncts
grow a branch past the levels a clash can name, and the search backtracks
blind until it stops. The other disjuncts give models in a few branches.
Runs without a clock, with the tableau's work pinned too low for it to
decide: the hypertableau alone answers."""

import os

import pytest

from clockless_calls import answer_without_clock

DATA = os.path.join(os.path.dirname(__file__), "data")
PINNED = {"KELMON_MAX_TABLEAU_WORK": "50"}

# (id, document, call, answer)
CASES = [
    ("adoption_bound", "adoption_regress_disjuncts.ofn", "kelmon.is_consistent(path)", True),
    ("blind_backtracking", "blind_regress_disjuncts.ofn", "kelmon.is_class_satisfiable(path, query)", True),
]


@pytest.mark.parametrize("document, call, answer", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_a_stopped_branch_leaves_the_other_disjuncts_to_try(document, call, answer):
    got, warned = answer_without_clock(call, os.path.join(DATA, document), "http://ex.org/g#G", PINNED)
    assert got is answer
    assert warned == []
