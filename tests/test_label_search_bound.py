"""Satisfiability of a class whose label run once searched without end.

In both files every class is satisfiable (the peer agrees): X holds nowhere,
so ∀topObjectProperty.¬X costs nothing, and each element can take B with
its s- and r-successors. The hypertableau label run of A grows a wide tree
before blocking cuts it back; that was taken for a regress, and the next
pass, trying the other disjuncts first, closed branch after branch deep in
the tree. The call gave that run no bound of its own, so it never returned.
The second file is the differential case the first was cut from (facts, a
nominal, inverse-functional s, ∃r.Self)."""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data")
G = "http://ex.org/g#"


@pytest.mark.parametrize("name", ["label_search_closing_deep.ofn", "label_search_closing_deep_facts.ofn"],
                         ids=["tbox", "facts"])
@pytest.mark.parametrize("cls", ["A", "B", "E"])
def test_satisfiable_and_decided(name, cls):
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        assert kelmon.is_class_satisfiable(os.path.join(DATA, name), G + cls) is True
