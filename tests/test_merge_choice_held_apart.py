"""A merge choice whose every option clashes rests on the pairs it left out.

In tests/data/merge_choice_held_apart.ofn the son (a Teen by his age) has at
most two parents but four parent successors besides his father: one over
hasFather (Male), one over hasMother (Female) and two PersonWithExactlyTwoChildren
that ≥2 holds apart. Once a search branch has merged one of those two into the
hasFather successor, the choice about the hasMother successor offers only two
merges, both Female into Male: the third pair, the hasFather successor into
the father, is held apart by a distinct mark resting on earlier choices. A
clash of both options that forgot that mark jumped back past every choice and
called the ontology inconsistent, or, with the individuals in a class
(FamilyMembers ≡ {father, grandfather, son}) so that every class test starts
from them, every class unsatisfiable. It is consistent: the father is the son's
hasFather and one of the two, the hasMother successor the other. Consistency
and classification were checked against the peer reasoner; grandfather's
Person type (he is the father's hasFather or hasMother, the father having room
for two parents only) was derived by hand, as the peer's realization leaves
it out.
"""

import os

import pytest

import kelmon
from answer_checks import UNBOUNDED, quiet, use_route

PATH = os.path.join(os.path.dirname(__file__), "data", "merge_choice_held_apart.ofn")
NS = "http://ex.org/family#"

# Each route makes the completion tableau answer the facts' consistency.
ROUTES = [
    pytest.param({"KELMON_WEDGE_CONSISTENCY": "0"}, id="tableau-facts"),
    pytest.param({"KELMON_WEDGE_CONSISTENCY": "0", "KELMON_HYPERTABLEAU": "0"}, id="tableau-only"),
]

TYPES = {
    "son": {"FamilyMembers", "Male", "Teen"},
    "father": {"Adult", "FamilyMembers", "Male", "PersonWithExactlyTwoChildren"},
    "grandfather": {"FamilyMembers"},  # a Person, as FamilyMembers is
}


@pytest.mark.parametrize("route", ROUTES)
def test_consistent_with_no_warning(set_switch, route):
    use_route(set_switch, route)
    answer, warnings = quiet(kelmon.is_consistent, PATH)
    assert answer is True
    assert warnings == []


def test_tableau_classification_and_realization(set_switch):
    set_switch("KELMON_HYPERTABLEAU", "0")
    c = kelmon.classify(PATH, **UNBOUNDED)
    assert c.complete and not c.inconsistent
    assert not c.unsatisfiable
    types = kelmon.realize(PATH)
    assert {i.removeprefix(NS): {t.removeprefix(NS) for t in ts} for i, ts in types.items()} == TYPES
