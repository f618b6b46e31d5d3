"""Nested universals whose path runs past a blocked node still reach the end of it."""

import os

import pytest

import kelmon

PATH = os.path.join(os.path.dirname(__file__), "data", "blocked_universal_chain.ofn")
NS = "http://ex.org/g#"
UNBOUNDED = {"per_pair_timeout_ms": 0, "global_deadline_ms": 0}

# (sub, sup, entailed): B gets Q back from four edges down; F and E get nothing.
CASES = [("B", "Q", True), ("B", "P", False), ("F", "Q", False), ("E", "M", False)]


@pytest.mark.parametrize("bounds", [{}, UNBOUNDED], ids=["default", "unbounded"])
def test_classification_has_the_subsumer_brought_back(bounds):
    c = kelmon.classify(PATH, **bounds)
    assert c.complete
    for sub, sup, entailed in CASES:
        assert c.is_subclass(NS + sub, NS + sup) == entailed, (sub, sup)


@pytest.mark.parametrize("sub, sup, entailed", CASES)
def test_single_query_agrees(sub, sup, entailed):
    assert kelmon.is_subclass_of(PATH, NS + sub, NS + sup) == entailed
