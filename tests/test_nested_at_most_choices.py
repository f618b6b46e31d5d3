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
from answer_checks import UNBOUNDED, check_row_queries, check_rows, use_route

DATA = os.path.join(os.path.dirname(__file__), "data")
NS = "http://ex.org/m#"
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


@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau"])
@pytest.mark.parametrize("fixture", FIXTURES)
def test_classification(set_switch, route, fixture):
    use_route(set_switch, route)
    c = kelmon.classify(path_of(fixture), **UNBOUNDED)
    check_rows(c, NS, [row[1:] for row in CASES if row[0] == fixture])


@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau"])
@pytest.mark.parametrize("fixture, sub, sup, entailed", CASES)
def test_single_query(set_switch, route, fixture, sub, sup, entailed):
    use_route(set_switch, route)
    check_row_queries(path_of(fixture), NS, sub, sup, entailed)

