"""The one pair an at-most leaves mergeable merges on the marks that hold the others apart.

In tests/data/forced_merge_held_apart.ofn x has at most two r-neighbours and four named
ones, a ≠ c and b ≠ d, c : G (an s-successor in P) and d : H (no s-successor in P), so c
and d cannot be one either: the only model takes a = d and b = c. The completion tableau
first merges a and b (a choice), which carries b ≠ d over to a; c and d are then the one
pair left, merged without a choice. Their clash (G's successor in P against H's ∀s.¬P)
comes a step later, and it rested on the merge's own reasons only: the mark it took from
the choice was missing, so the search jumped back past the choice and called the
ontology inconsistent. The peer reasoner says inconsistent too; the model above, with
domain {x, a = d, b = c, p}, s = {(b, p)} and p : P, shows it is consistent.
"""

import os

import pytest

import kelmon
from answer_checks import UNBOUNDED, quiet, use_route

PATH = os.path.join(os.path.dirname(__file__), "data", "forced_merge_held_apart.ofn")
NS = "http://ex.org/t#"

# Each route makes the completion tableau answer the facts.
ROUTES = [
    pytest.param({"KELMON_WEDGE_CONSISTENCY": "0"}, id="tableau-facts"),
    pytest.param({"KELMON_WEDGE_CONSISTENCY": "0", "KELMON_HYPERTABLEAU": "0"}, id="tableau-only"),
    pytest.param({}, id="default"),
]

# a and d are one, b and c the other.
TYPES = {"x": set(), "a": {"H"}, "b": {"G"}, "c": {"G"}, "d": {"H"}}


@pytest.mark.parametrize("route", ROUTES)
def test_consistent_with_no_warning(set_switch, route):
    use_route(set_switch, route)
    answer, warnings = quiet(kelmon.is_consistent, PATH)
    assert answer is True
    assert warnings == []


def test_tableau_classification_and_realization(set_switch):
    set_switch("KELMON_HYPERTABLEAU", "0")
    set_switch("KELMON_WEDGE_CONSISTENCY", "0")
    c = kelmon.classify(PATH, **UNBOUNDED)
    assert c.complete and not c.inconsistent
    assert not c.unsatisfiable
    set_switch("KELMON_REALIZE_SATURATION", "0")
    types = kelmon.realize(PATH)
    assert {i.removeprefix(NS): {t.removeprefix(NS) for t in ts} for i, ts in types.items()} == TYPES
