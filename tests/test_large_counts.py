"""Number restrictions with counts in the thousands, over data and object properties.

n fresh successors are n nodes kept pairwise apart; kept as pairs (and searched
as a list) they cost n⁴ steps, so ≥1000 d.xsd:string did not finish. The default
route must decide counts of a thousand; a count the engines cannot afford ends
undecided, with a warning, never with a wrong answer given as complete.
"""

import os

import pytest

import kelmon
from answer_checks import UNBOUNDED, complete_answers, quiet, use_route

DATA = os.path.join(os.path.dirname(__file__), "data", "large_counts")
NS = "http://ex.org/counts#"
ROUTES = [pytest.param({}, id="default"), pytest.param({"KELMON_HYPERTABLEAU": "0"}, id="tableau")]

# (class, satisfiable): ≥1000 alone, beside ≤999 of the same, beside ≤1000, and under a functional property.
TBOX_ROWS = [
    ("DataMin", True),
    ("DataTooMany", False),
    ("DataExact", True),
    ("DataFunctional", False),
    ("ObjectMin", True),
    ("ObjectTooMany", False),
    ("ObjectExact", True),
    ("ObjectFunctional", False),
]
# The same counts one hundred times over, past what the engines build node by node.
HUGE_ROWS = [("ObjectMin", True), ("ObjectTooMany", False), ("ObjectFunctional", False)]


def path_of(name):
    return os.path.join(DATA, name + ".ofn")


@pytest.mark.parametrize("cls, satisfiable", TBOX_ROWS)
def test_default_route_decides_counts_of_a_thousand(cls, satisfiable):
    with complete_answers():
        assert kelmon.is_class_satisfiable(path_of("tbox"), NS + cls) is satisfiable
        assert kelmon.is_subclass_of(path_of("tbox"), NS + cls, "http://www.w3.org/2002/07/owl#Nothing") is (
            not satisfiable)


@pytest.mark.parametrize("route", ROUTES)
def test_classification_of_counts_of_a_thousand_is_complete(set_switch, route):
    use_route(set_switch, route)
    c = kelmon.classify(path_of("tbox"), **UNBOUNDED)
    assert c.complete
    assert {x.removeprefix(NS) for x in c.unsatisfiable} == {cls for cls, sat in TBOX_ROWS if not sat}


@pytest.mark.parametrize("cls, satisfiable", TBOX_ROWS)
def test_tableau_route_is_right_or_undecided(set_switch, cls, satisfiable):
    set_switch("KELMON_HYPERTABLEAU", "0")
    answer, warned = quiet(kelmon.is_class_satisfiable, path_of("tbox"), NS + cls)
    assert warned or answer is satisfiable


def test_individuals_with_counts_of_a_thousand_are_consistent():
    with complete_answers():
        assert kelmon.is_consistent(path_of("abox")) is True


@pytest.mark.parametrize("route", ROUTES)
@pytest.mark.parametrize("cls, satisfiable", HUGE_ROWS)
def test_counts_past_the_engines_bounds_end_right_or_undecided(set_switch, route, cls, satisfiable):
    use_route(set_switch, route)
    answer, warned = quiet(kelmon.is_class_satisfiable, path_of("huge"), NS + cls)
    assert warned or answer is satisfiable
