"""The choices an at-most label asks of a node's neighbours are made before the
disjunctions of later nodes. Made last, after every disjunction of a graph of
hundreds of nodes, a choice about an early node that clashes throws all of
that work away, and the search that follows does it again: the fixture (every
element needs three p-successors and two inverse s-successors, with qualified
at-most labels over p and inverse s) then never ends."""

import os

import pytest

from clockless_calls import answer_without_clock, with_axioms

HERE = os.path.dirname(os.path.abspath(__file__))
INVERSE_CARDINALITIES = os.path.join(HERE, "data", "inverse_cardinality_search.ofn")

# Every element is C and not B and has four p-successors with a q-successor: a
# q-successor is C, so none of the four is A, and C allows at most three p-successors
# outside A and B. Refuted only through the choices of C's at-most label.
TOO_MANY_SUCCESSORS = ("SubClassOf(owl:Thing :C) SubClassOf(owl:Thing ObjectComplementOf(:B)) "
                       "SubClassOf(owl:Thing ObjectMinCardinality(4 :p ObjectSomeValuesFrom(:q owl:Thing)))")

# A work bound, not a clock: the search needs about a tenth of it, and made the
# choices last it ran out of any bound (eleven seconds of a ten-second one).
BOUND = {"KELMON_MAX_TABLEAU_WORK": "2000000"}


@pytest.mark.parametrize("extra, env, consistent", [
    ("", {}, True),
    ("", {"KELMON_HYPERTABLEAU": "0"}, True),
    (TOO_MANY_SUCCESSORS, {"KELMON_HYPERTABLEAU": "0"}, False),
], ids=["default", "tableau-only", "too-many-successors"])
def test_choices_of_at_most_labels_come_first(tmp_path, extra, env, consistent):
    path = with_axioms(INVERSE_CARDINALITIES, extra, tmp_path)
    answer, warned = answer_without_clock("kelmon.is_consistent(path)", path, None, {**BOUND, **env})
    assert (answer, warned) == (consistent, [])
