"""Individuals told pairwise different in one list of eleven, and one individual
outside it: a merge that a functional role or a nominal forces between two of the
list is a clash, one with the outsider is not. The same answers whether the
engines keep the list as one table (the default) or as a clause per pair
(KELMON_DISTINCT_NOMINALS=0)."""

import os

import pytest

import kelmon
from kelmon import _native as native

DATA = os.path.join(os.path.dirname(__file__), "data", "many_different_individuals.ofn")
NS = "http://example.org/different#"
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"
WAYS = pytest.mark.parametrize("way", [None, "0"], ids=["table", "pair_clauses"])


def with_axioms(tmp_path, extra):
    text = open(DATA).read().rstrip()
    assert text.endswith(")")
    path = tmp_path / "o.ofn"
    path.write_text(text[:-1] + extra + "\n)\n")
    return str(path)


@WAYS
@pytest.mark.parametrize("extra, consistent", [
    ("", True),
    ("ObjectPropertyAssertion(:hasFather :kid :p1) ObjectPropertyAssertion(:hasFather :kid :p7)", False),
    ("ObjectPropertyAssertion(:hasFather :kid :p1) ObjectPropertyAssertion(:hasFather :kid :p11)", True),
    ("ClassAssertion(:OnlyP4 :p9)", False),
    ("ClassAssertion(:OnlyP4 :p11)", True),
    # Both fathers of kid are p0's, so they are one: p3 and p8 merge through it.
    ("ObjectPropertyAssertion(:hasFather :p0 :p3) ObjectPropertyAssertion(:hasFather :kid :p8)"
     " SameIndividual(:kid :p0)", False),
], ids=["as_given", "two_fathers_in_the_list", "one_father_outside", "nominal_in_the_list",
        "nominal_outside", "merge_through_an_equality"])
def test_consistency(tmp_path, set_switch, way, extra, consistent):
    set_switch("KELMON_DISTINCT_NOMINALS", way)
    assert kelmon.is_consistent(with_axioms(tmp_path, extra)) is consistent


@WAYS
def test_classes_that_merge_two_of_the_list_are_unsatisfiable(set_switch, way):
    set_switch("KELMON_DISTINCT_NOMINALS", way)
    c = kelmon.classify(DATA, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert c.complete
    assert c.is_subclass(NS + "TwoFathers", NOTHING)
    assert not c.is_subclass(NS + "FatherP1OrP11", NOTHING)
    assert not c.is_subclass(NS + "OnlyP4", NOTHING)


@WAYS
def test_the_outsider_differs_from_none(set_switch, way):
    set_switch("KELMON_DISTINCT_NOMINALS", way)
    pairs, incomplete = native.different_individuals(DATA, per_pair_timeout_ms=None, global_deadline_ms=None)
    assert not incomplete
    got = {tuple(sorted(i.removeprefix(NS) for i in p)) for p in pairs}
    listed = sorted(f"p{i}" for i in range(11))
    assert got == {(a, b) for a in listed for b in listed if a < b}
