"""The one pair an at-most leaves mergeable merges on the marks that hold the others apart.

In tests/data/forced_merge_held_apart.ofn x has at most two r-neighbours and four named
ones, a ≠ c and b ≠ d, c : G (an s-successor in P) and d : H (no s-successor in P), so c
and d cannot be one either: the only model takes a = d and b = c. The completion tableau
first merges a and b (a choice), which carries b ≠ d over to a; c and d are then the one
pair left, merged without a choice. Their clash (G's successor in P against H's ∀s.¬P)
comes a step later, and it rested on the merge's own reasons only: the mark it took from
the choice was missing, so the search jumped back past the choice and called the
ontology inconsistent. forced_merge_held_apart_class.ofn asks the same of a class, Q ≡
≤2 r ⊓ ∃r.{a} ⊓ ∃r.{b} ⊓ ∃r.{c} ⊓ ∃r.{d}, which the tableau classification called unsatisfiable,
complete. The peer reasoner calls the first inconsistent; the model with domain
{x, a = d, b = c, p}, s = {(b, p)} and p : P shows it is consistent (and, with x : Q, that
Q is satisfiable).
"""

import os

import pytest

import kelmon
from answer_checks import UNBOUNDED, quiet, use_route

DATA = os.path.join(os.path.dirname(__file__), "data")
FACTS = os.path.join(DATA, "forced_merge_held_apart.ofn")
CLASS = os.path.join(DATA, "forced_merge_held_apart_class.ofn")
NS = "http://ex.org/t#"

# Each route makes the completion tableau answer the facts.
TABLEAU = {"KELMON_WEDGE_CONSISTENCY": "0", "KELMON_HYPERTABLEAU": "0"}
ROUTES = [
    pytest.param({"KELMON_WEDGE_CONSISTENCY": "0"}, id="tableau-facts"),
    pytest.param(TABLEAU, id="tableau-only"),
]

# a and d are one, b and c the other.
TYPES = {"x": set(), "a": {"H"}, "b": {"G"}, "c": {"G"}, "d": {"H"}}


@pytest.mark.parametrize("route", ROUTES)
def test_consistent_and_q_satisfiable_with_no_warning(set_switch, route):
    use_route(set_switch, route)
    assert quiet(kelmon.is_consistent, FACTS) == (True, [])
    assert quiet(kelmon.is_class_satisfiable, CLASS, NS + "Q") == (True, [])


@pytest.mark.parametrize(
    "path, route",
    [
        pytest.param(FACTS, TABLEAU, id="facts"),
        pytest.param(CLASS, TABLEAU, id="class"),
        pytest.param(CLASS, {"KELMON_HYPERTABLEAU": "0"}, id="class-tableau-tests"),
    ],
)
def test_tableau_classification(set_switch, path, route):
    use_route(set_switch, route)
    c = kelmon.classify(path, **UNBOUNDED)
    assert c.complete and not c.inconsistent
    assert not c.unsatisfiable


def test_tableau_realization(set_switch):
    use_route(set_switch, dict(TABLEAU, KELMON_REALIZE_SATURATION="0"))
    types = kelmon.realize(FACTS)
    assert {i.removeprefix(NS): {t.removeprefix(NS) for t in ts} for i, ts in types.items()} == TYPES
