"""Subclass sides whose negation is an at-most over a filler that itself negates to an at-most.

The negation of ≥1 r.(≥1 r.C) is ≤0 r.(≥1 r.C), and splitting a neighbour on
that filler needs its complement ≤0 r.C, a concept the ontology never states.
An endless chain of E nodes, each in A or A2, reaches the filler C three
edges down, past the node where blocking cuts the chain. The answers were
checked against the peer reasoner; both routes must give them.
"""

import os

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data")
NS = "http://ex.org/m#"
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"
UNBOUNDED = {"per_pair_timeout_ms": 0, "global_deadline_ms": 0}
ROUTES = [{}, {"KELMON_HYPERTABLEAU": "0"}]

# (fixture, sub, sup, entailed); a sup of None asks whether sub is unsatisfiable.
CASES = [
    ("nested_min_three", "E", "Q", True),  # ≥1 r.≥1 r.∃r.(A ⊔ A2) ⊑ Q
    ("nested_min_three", "A", "Q", False),
    ("nested_min_three", "Q", "E", False),
    ("nested_min_all_three", "E", "Q", True),  # ≥1 r.≥1 r.≥1 r.(A ⊔ A2) ⊑ Q
    ("nested_min_all_three", "A2", "Q", False),
    ("nested_min_two", "E", "Q", True),
    ("nested_min_four", "E", "Q", True),
    ("nested_min_four", "A", "Q", False),
    ("nested_some_three", "E", "Q", True),
    ("nested_min_inverse", "E", "Q", True),
    ("nested_min_inverse", "A", "Q", False),
    ("nested_min_unsat", "E", None, True),
    ("nested_min_unsat", "A", None, False),
]
FIXTURES = sorted({row[0] for row in CASES})


def path_of(fixture):
    return os.path.join(DATA, fixture + ".ofn")


def use_route(set_switch, route):
    for switch, value in route.items():
        set_switch(switch, value)


@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau"])
@pytest.mark.parametrize("fixture", FIXTURES)
def test_classification(set_switch, route, fixture):
    use_route(set_switch, route)
    c = kelmon.classify(path_of(fixture), **UNBOUNDED)
    assert c.complete
    for name, sub, sup, entailed in CASES:
        if name != fixture:
            continue
        if sup is None:
            assert (NS + sub in c.unsatisfiable) == entailed, sub
        else:
            assert c.is_subclass(NS + sub, NS + sup) == entailed, (sub, sup)


@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau"])
@pytest.mark.parametrize("fixture, sub, sup, entailed", CASES)
def test_single_query(set_switch, route, fixture, sub, sup, entailed):
    use_route(set_switch, route)
    if sup is None:
        assert kelmon.is_class_satisfiable(path_of(fixture), NS + sub) != entailed
        assert kelmon.is_subclass_of(path_of(fixture), NS + sub, NOTHING) == entailed
    else:
        assert kelmon.is_subclass_of(path_of(fixture), NS + sub, NS + sup) == entailed

