"""Existentials on the subclass side whose facts pass up an endless chain cut by blocking.

In each fixture an endless chain of E nodes is cut by blocking two or three
nodes down, while the subclass side reaches further down it, nested three or
four deep or named one level at a time (subset_blocked_disjunction). The
answers were checked against the peer reasoner.
"""

import os

import pytest

import kelmon
from answer_checks import UNBOUNDED, check_row_queries, check_rows

DATA = os.path.join(os.path.dirname(__file__), "data")
NS = "http://ex.org/d#"

# (fixture, sub, sup, entailed); a sup of None asks whether sub is unsatisfiable.
CASES = [
    ("deep_body_chain", "E", "Q", True),
    ("deep_body_chain", "A", "Q", False),
    ("deep_body_chain", "Q", "E", False),
    ("deep_body_unsat", "E", None, True),
    ("deep_body_unsat", "A", None, False),
    ("deep_body_min", "E", "Q", True),
    ("deep_body_min", "A", "Q", False),
    ("deep_body_definition", "E", "Q", True),
    ("deep_body_definition", "Q", "E", False),
    ("deep_body_disjoint", "Q", None, True),
    ("deep_body_disjoint", "G", None, False),
    ("deep_body_disjoint", "E", "Q", False),
    ("deep_body_conjunction", "E", "Q", True),
    ("deep_body_conjunction", "A", "Q", False),
    ("deep_body_two_roles", "E", "Q", True),
    ("deep_body_two_roles", "G", "Q", False),
    ("deep_body_inverse", "E", "Q", True),
    ("deep_body_inverse", "A", "Q", False),
    ("subset_blocked_disjunction", "E", "Q", True),
    ("subset_blocked_disjunction", "E", "X", True),
    ("subset_blocked_disjunction", "Q", "X", False),
    ("subset_blocked_disjunction", "X", "Q", False),
]
FIXTURES = sorted({row[0] for row in CASES})


def path_of(fixture):
    return os.path.join(DATA, fixture + ".ofn")


@pytest.mark.parametrize("bounds", [{}, UNBOUNDED], ids=["default", "unbounded"])
@pytest.mark.parametrize("fixture", FIXTURES)
def test_classification_matches_past_the_blocked_node(fixture, bounds):
    c = kelmon.classify(path_of(fixture), **bounds)
    check_rows(c, NS, [row[1:] for row in CASES if row[0] == fixture], wall_clock=bounds != UNBOUNDED)


@pytest.mark.parametrize("fixture, sub, sup, entailed", CASES)
def test_single_query_agrees(fixture, sub, sup, entailed):
    check_row_queries(path_of(fixture), NS, sub, sup, entailed)


def test_an_individual_at_the_chain_makes_the_ontology_inconsistent():
    assert not kelmon.is_consistent(path_of("deep_body_individual"))
