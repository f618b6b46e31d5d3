"""Answers that rest on which successors an at-most restriction merges.

In tests/data/merge_choice.ofn a Hub has r-successors B, C and D under ≤2 r, so
two of them share a node, but no one pair must: Hub ⊑ V (V ≡ W ⊔ W2 ⊔ W3, one
for each pair meeting) and Hub ⋢ W. The individual a is a Hub and K ≡ {a}; Q and
Q3 reach a over t and rule out W and V there. A search that takes the first
merge it tries for a fact (in the individuals' model that the other runs copy,
or in a single run) calls Q, Q2 and Q4 unsatisfiable and K ⊑ W. The answers were
checked against the peer reasoner (classification and realization).
"""

import os

import pytest

import kelmon
from answer_checks import UNBOUNDED, check_row_queries, check_rows

PATH = os.path.join(os.path.dirname(__file__), "data", "merge_choice.ofn")
NS = "http://ex.org/m#"

# (sub, sup, entailed); a sup of None asks whether sub is unsatisfiable.
ROWS = [
    ("Q", None, False),    # a keeps B, C apart
    ("Q2", None, False),   # a Hub that is no W: B and C apart
    ("Q3", None, True),    # no merge is left to a
    ("Q4", None, False),   # E forces a merge, and every merge meets V: F
    ("Q4", "F", True),
    ("Q4", "E", False),
    ("Hub", "V", True),
    ("Hub", "W", False),
    ("K", "V", True),
    ("K", "W", False),
    ("Q2", "V", True),
    ("Q2", "W2", False),
]


@pytest.mark.parametrize("cut_labels", [False, True], ids=["labels", "labels-cut"])
@pytest.mark.parametrize("bounds", [{}, UNBOUNDED], ids=["default", "unbounded"])
def test_classification_keeps_every_merge_open(set_switch, bounds, cut_labels):
    # With the label phase cut, the pairs are decided by pair runs instead.
    set_switch("KELMON_LABEL_CACHE_TOTAL_MS", "1" if cut_labels else None)
    check_rows(kelmon.classify(PATH, **bounds), NS, ROWS, wall_clock=bounds != UNBOUNDED)


@pytest.mark.parametrize("sub, sup, entailed", ROWS)
def test_single_query_agrees(sub, sup, entailed):
    check_row_queries(PATH, NS, sub, sup, entailed)


def test_the_individual_is_no_w():
    assert kelmon.is_instance_of(PATH, NS + "V", NS + "a") is True
    assert kelmon.is_instance_of(PATH, NS + "W", NS + "a") is False
    assert kelmon.realize(PATH) == {NS + "a": [NS + "K"]}
