"""Nominals that bound how many elements a class has, individuals that exist only
because a class names them, and classes equivalent to owl:Nothing: each fixture
under tests/data/nominals/ with its answer by the OWL 2 Direct Semantics, asked
of every function that can show it, on the default route and on the others."""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data", "nominals")
N = "http://ex.org/n#"
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"
THING = "http://www.w3.org/2002/07/owl#Thing"
INCONSISTENT = "ontology is inconsistent; every assertion is trivially entailed"
UNBOUNDED = {"per_pair_timeout_ms": 0, "global_deadline_ms": 0}


class Case:
    def __init__(self, name, *, consistent=True, unsat=(), holds=(), fails=(), types=None):
        self.name = name
        self.path = os.path.join(DATA, name + ".ofn")
        self.consistent = consistent
        self.unsat = sorted(N + c for c in unsat)
        self.holds = [(N + a, N + b) for a, b in holds]  # entailed sub ⊑ sup
        self.fails = [(N + a, N + b) for a, b in fails]  # not entailed
        self.types = types  # realize: individual -> most specific named types

    def __repr__(self):
        return self.name


CASES = [
    # ≥3 R.C with C one of two individuals: three distinct successors in a class of at most two.
    Case("count_three_into_two_equivalent", unsat=["X"], holds=[("X", "Y"), ("X", "C")], fails=[("C", "X")]),
    Case("count_three_into_two_subclass", unsat=["X"], holds=[("X", "Y"), ("X", "C")], fails=[("C", "X")]),
    Case("count_four_into_three", unsat=["X"], holds=[("X", "Y")], fails=[("C", "Y")]),
    Case("count_exact_three_into_two", unsat=["X"], holds=[("X", "Y")], fails=[("C", "Y")]),
    Case("count_range_of_two", unsat=["X"], holds=[("X", "Y")], fails=[("Y", "X")]),
    # Two successors fit two individuals (a ≠ b is possible): nothing follows.
    Case("count_two_into_two", fails=[("X", "Y"), ("X", "C"), ("C", "X")]),
    # Three values and at most two successors: two of a, b, c must be one element.
    Case("count_has_value_different", unsat=["X"], holds=[("X", "Y")]),
    Case("count_has_value_merged", fails=[("X", "Y")]),
    # X is empty yet i is asserted in it.
    Case("count_asserted_instance", consistent=False),
    # a p b and p's range is B, so b is a B and A = {b} lies below B.
    Case("nominal_derived_through_range", holds=[("A", "B")], fails=[("B", "A")],
         types={"a": [], "b": ["A"]}),
    # Every element is a, so b is a; b is a B, so everything is a B and A, disjoint with B, is empty.
    Case("singleton_domain", unsat=["A"], holds=[("A", "B")], fails=[("B", "A")], types=None),
    # The individual a exists whether or not anything is asserted of it.
    Case("nominal_below_nothing", consistent=False),
    Case("nominal_in_unsatisfiable_class", consistent=False),
    # A declared owl:Nothing changes nothing: X, Y and Z are all empty.
    Case("nothing_declared", unsat=["X", "Y", "Z"], holds=[("X", "Y"), ("Y", "Z"), ("Z", "X"), ("X", "A")],
         fails=[("A", "B"), ("C", "A")]),
]

# The default route, the completion-graph tableau alone, and pairwise blocking off.
ROUTES = {
    "default": {},
    "tableau_only": {"KELMON_HYPERTABLEAU": "0"},
    "single_blocking": {"KELMON_HYPER_DOUBLE_BLOCK": "0"},
}


@pytest.fixture(params=list(ROUTES))
def route(request, set_switch):
    for name, value in ROUTES[request.param].items():
        set_switch(name, value)
    return request.param


def all_classes(case):
    return sorted({c for pair in case.holds + case.fails for c in pair} | set(case.unsat))


@pytest.mark.parametrize("case", CASES, ids=repr)
def test_is_consistent(case, route):
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        assert kelmon.is_consistent(case.path) is case.consistent


@pytest.mark.parametrize("case", CASES, ids=repr)
def test_classify(case, route):
    c = kelmon.classify(case.path, **UNBOUNDED)
    assert c.complete
    assert c.inconsistent is (not case.consistent)
    if not case.consistent:
        return
    assert c.unsatisfiable == case.unsat
    for sub, sup in case.holds:
        assert c.is_subclass(sub, sup), (sub, sup)
    for sub, sup in case.fails:
        assert not c.is_subclass(sub, sup), (sub, sup)
    for cls in all_classes(case):
        # An empty class lies below owl:Nothing, and only an empty one does.
        assert c.is_subclass(cls, NOTHING) is (cls in case.unsat), cls
        assert c.is_subclass(cls, THING) and c.is_subclass(NOTHING, cls)


@pytest.mark.parametrize("case", CASES, ids=repr)
def test_is_subclass_of(case, route):
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        for sub, sup in case.holds:
            assert kelmon.is_subclass_of(case.path, sub, sup), (sub, sup)
        for sub, sup in case.fails:
            # Everything follows from an inconsistent ontology.
            assert kelmon.is_subclass_of(case.path, sub, sup) is (not case.consistent), (sub, sup)
        for cls in all_classes(case):
            expected = cls in case.unsat or not case.consistent
            assert kelmon.is_subclass_of(case.path, cls, NOTHING) is expected, cls


@pytest.mark.parametrize("case", CASES, ids=repr)
def test_is_class_satisfiable(case, route):
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        for cls in all_classes(case):
            expected = case.consistent and cls not in case.unsat
            assert kelmon.is_class_satisfiable(case.path, cls) is expected, cls


@pytest.mark.parametrize("case", [c for c in CASES if c.types is not None or not c.consistent], ids=repr)
def test_realize(case, route):
    if not case.consistent:
        with pytest.raises(kelmon.KelmonError, match="^" + INCONSISTENT + "$"):
            kelmon.realize(case.path)
        return
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        types = kelmon.realize(case.path)
    assert {i[len(N):]: sorted(t[len(N):] for t in ts) for i, ts in types.items()} == case.types
