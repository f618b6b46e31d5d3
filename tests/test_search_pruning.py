"""Small documents on which a search once ran for minutes or without end.

merge-into-individuals: every element is one of three individuals and has a p-successor.
Each fresh successor merges into an individual's node, which used to carry the successor's
own subtree along; the individual grew it again, and is_subclass_of(B, C) never ended while
classify answered at once. B ⋢ C: one element a = b = c with a p-loop and B holding it.

disjoint-inverse-of-symmetric: p is symmetric, below q and disjoint with q's inverse, so p
is empty; yet every element needs a q-successor with a p-successor: inconsistent. The clash
of the two roles was charged to every open choice, so backjumping never passed the
unrelated disjunctions of each fresh node and is_consistent took 15-40 s.

Every call runs without a wall-clock bound, on both routes, warnings as errors.
"""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data", "search_pruning")
NS = "http://ex.org/g#"
UNBOUNDED = {"per_pair_timeout_ms": 0, "global_deadline_ms": 0}

# file, classes, individuals, consistent, unsatisfiable classes, proper subsumptions
# between satisfiable classes, types of each individual.
CASES = [
    ("merge-into-individuals.ofn", ["B", "C"], ["a", "b", "c"], True, [], [], {"a": [], "b": [], "c": []}),
    ("disjoint-inverse-of-symmetric.ofn", ["A"], [], False, None, None, None),
]

ROUTES = [
    pytest.param({}, id="auto"),
    pytest.param({"KELMON_HYPERTABLEAU": "0"}, id="tableau"),
]


@pytest.fixture(params=ROUTES)
def route(request, set_switch):
    set_switch("KELMON_REALIZE_PAIR_TIMEOUT_MS", "0")
    for name, value in request.param.items():
        set_switch(name, value)
    return request.param


@pytest.mark.parametrize("name, classes, individuals, consistent, unsat, subs, types", CASES)
def test_answers_decided_and_right(route, name, classes, individuals, consistent, unsat, subs, types):
    path = os.path.join(DATA, name)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert kelmon.is_consistent(path) is consistent
        c = kelmon.classify(path, **UNBOUNDED)
        assert c.complete and c.inconsistent is (not consistent)
        for sub in classes:
            # On an inconsistent ontology every class is empty and below every class.
            sat = consistent and sub not in unsat
            assert kelmon.is_class_satisfiable(path, NS + sub) is sat, sub
            for sup in classes:
                expected = sub == sup or not sat or (sub, sup) in subs
                assert kelmon.is_subclass_of(path, NS + sub, NS + sup) is expected, (sub, sup)
                assert c.is_subclass(NS + sub, NS + sup) is expected, (sub, sup)
        if not consistent:
            return
        assert sorted(x[len(NS):] for x in c.unsatisfiable) == sorted(unsat)
        got = kelmon.realize(path)
        assert {k[len(NS):]: sorted(x[len(NS):] for x in v) for k, v in got.items()} == types
        for ind in individuals:
            for cls in classes:
                assert kelmon.is_instance_of(path, NS + cls, NS + ind) is (cls in types[ind]), (ind, cls)
