"""Eight axioms with counts over p and p⁻, a nominal filler and four
individuals (tests/data/nominal_counts_inverse_pairs.ofn): the tableau used to
search far past any reasonable work on each single query (the pair-by-pair
route took minutes on this file). Asked one by one with the tableau's work
pinned and no clock, every question below is decided, and the answers are
the peer's: consistent, every class satisfiable, A ≡ F and D ⊑ A the only
subsumptions."""

import os

import pytest

from clockless_calls import CLASSIFY, answer_without_clock

PATH = os.path.join(os.path.dirname(__file__), "data", "nominal_counts_inverse_pairs.ofn")
G = "http://ex.org/g#"
ENV = {"KELMON_MAX_TABLEAU_WORK": "40000000", "KELMON_ID_SHALLOW_MS": "0"}


@pytest.mark.parametrize("expression, expected", [
    ("kelmon.is_consistent(path)", True),
    (f"kelmon.is_class_satisfiable(path, {G + 'E'!r})", True),
    (f"kelmon.is_subclass_of(path, {G + 'D'!r}, {G + 'A'!r})", True),
    (f"kelmon.is_subclass_of(path, {G + 'A'!r}, {G + 'F'!r})", True),
    (f"kelmon.is_subclass_of(path, {G + 'A'!r}, {G + 'B'!r})", False),
    (f"kelmon.is_subclass_of(path, 'http://www.w3.org/2002/07/owl#Thing', {G + 'G'!r})", False),
], ids=["consistent", "E-satisfiable", "D-sub-A", "A-sub-F", "A-not-sub-B", "G-not-everything"])
def test_decided_under_pinned_work(expression, expected):
    assert answer_without_clock(expression, PATH, None, ENV) == [expected, []]


# Realization and classification at a work the search for the trivial model
# fits in three times over now that an atom whose unfolding grows successors
# (D: every p-neighbour then needs two B-successors among the nominals) is
# tried after the bare at-least beside it; before, the instance tests took
# ~20,000 choices each and stopped at this work undecided.
REALIZE = "(lambda r: sorted([k, sorted(v)] for k, v in r.items()))(kelmon.realize(path))"
REALIZED = [[G + "a", []], [G + "b", [G + "C"]], [G + "c", []], [G + "d", []]]


@pytest.mark.parametrize("expression, env, expected", [
    (REALIZE, {}, REALIZED),
    (CLASSIFY, {"KELMON_HYPERTABLEAU": "0"}, [True, 0, [], [[G + "D", G + "A"], [G + "D", G + "F"]]]),
], ids=["realize", "classify"])
def test_decided_at_small_work(expression, env, expected):
    answer, warned = answer_without_clock(expression, PATH, None,
                                          {**env, "KELMON_MAX_TABLEAU_WORK": "3000000", "KELMON_ID_SHALLOW_MS": "0"})
    assert (answer, warned) == (expected, [])
