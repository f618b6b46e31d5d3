"""A disjunct ∃s.⊤ beside a costly one (tests/data/top_filler_disjunct.ofn:
∀s.⊥ ⊑ ∀t⁻.E ⊓ ∃r.{o}, r functional, t∘r ⊑ t, every element with a
t-predecessor). Where every element already has an s-successor, the first
disjunct holds at every node and the search has nothing to choose; were
it taken as open, the other disjunct, tried first, merges subtree after
subtree into o until the hypertableau gives up, and the completion tableau
has to decide. Runs without a clock, with the tableau's work pinned too low
for it to decide: the hypertableau alone answers."""

import os

import pytest

from clockless_calls import answer_without_clock, with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data", "top_filler_disjunct.ofn")
PINNED = {"KELMON_MAX_TABLEAU_WORK": "50"}
CALL = "kelmon.is_consistent(path)"

# (id, extra axioms, consistent)
CASES = [
    # Every element has an s-successor: ∃s.⊤ holds at every node already.
    ("successor_given", "SubClassOf(owl:Thing ObjectSomeValuesFrom(:s :E))", True),
    # No element may reach o over r: ∃s.⊤ has to be chosen, with a successor made for it.
    ("successor_made", "DisjointClasses(owl:Thing ObjectSomeValuesFrom(:r ObjectOneOf(:o)))", True),
    # Neither disjunct can hold.
    ("neither", "SubClassOf(owl:Thing ObjectAllValuesFrom(:s owl:Nothing)) "
                "DisjointClasses(owl:Thing ObjectSomeValuesFrom(:r ObjectOneOf(:o)))", False),
]


@pytest.mark.parametrize("extra, consistent", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_an_existential_over_thing_is_met_by_any_neighbour(tmp_path, extra, consistent):
    answer, warned = answer_without_clock(CALL, with_axioms(DATA, extra, tmp_path), None, PINNED)
    assert answer is consistent
    assert warned == []
