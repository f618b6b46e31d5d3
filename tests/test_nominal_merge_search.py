"""Nominals in the TBox, inverse roles, number restrictions and an ABox edge or loop.

On these documents a merge into an individual's node once carried the merged node's
subtree along, the individual's restrictions grew it again, and the search ran to its
bounds (minutes for a one-element model). Each answer below agrees with the peer's
classification and was checked by hand from the semantics. Every call runs without a
wall-clock bound; the engines' node and depth budgets stay at their defaults, so a search
that runs away again ends undecided and fails here.
"""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data", "nominal_merge")
NS = "http://ex.org/g#"
CLASSES = ["C0", "C2", "C3", "C4", "C6", "C9", "C10"]
INDIVIDUALS = ["i0", "i2", "i3"]
UNBOUNDED = {"per_pair_timeout_ms": 0, "global_deadline_ms": 0}
NONE = {"i0": [], "i2": [], "i3": []}

# Each document is the first one (slow-realize) with one change, named by the file.
# file, unsatisfiable classes, types of each individual. C2 and C9 are equivalent in
# every document; no other subsumption between the classes holds.
CASES = [
    # A one-element model (every individual one element with an r1-loop, no class
    # holding it) satisfies it; C4 holds an element of a two-element model.
    ("slow-realize.ofn", [], NONE),
    ("min1.ofn", [], NONE),
    ("min3.ofn", [], NONE),
    ("qualified-max.ofn", [], NONE),
    ("at-most-body.ofn", [], NONE),
    ("one-nominal.ofn", [], NONE),
    ("edge.ofn", [], NONE),
    ("inverse-loop.ofn", [], NONE),
    ("functional.ofn", [], NONE),
    ("inverse-functional.ofn", [], NONE),
    ("at-most-inverse.ofn", [], NONE),
    ("mixed-directions.ofn", [], NONE),
    ("c3-needs-c4.ofn", [], NONE),
    ("different.ofn", [], NONE),
    # Three distinct r1-successors in C4, which holds at most i0 and i2.
    ("at-least-nominal.ofn", ["C6"], NONE),
    ("c3-assertion.ofn", [], {"i0": ["C3"], "i2": [], "i3": []}),
    # C4 is {i2, i0} itself.
    ("equivalent-nominal.ofn", [], {"i0": ["C4"], "i2": ["C4"], "i3": []}),
    # i3 r1 i3 with r1 value i3 into C6.
    ("has-value-class.ofn", [], {"i0": [], "i2": [], "i3": ["C6"]}),
    # i3 in C3, C3 only r1 into C10, and i3 r1 i3.
    ("types.ofn", [], {"i0": [], "i2": [], "i3": ["C10", "C3"]}),
    # i3 in C6 needs two r1-successors (over r0: two r1-predecessors) in C4 ⊆ {i2, i0}.
    ("nominal-count.ofn", [], {"i0": ["C4"], "i2": ["C4"], "i3": ["C6"]}),
    ("nominal-count-inverse.ofn", [], {"i0": ["C4"], "i2": ["C4"], "i3": ["C6"]}),
]

ROUTES = [
    pytest.param({}, id="auto"),
    pytest.param({"KELMON_HYPERTABLEAU": "0"}, id="tableau"),
]


def subsumed(sub, sup, unsat):
    return sub == sup or sub in unsat or {sub, sup} == {"C2", "C9"}


@pytest.fixture(params=ROUTES)
def route(request, set_switch):
    set_switch("KELMON_REALIZE_PAIR_TIMEOUT_MS", "0")
    for name, value in request.param.items():
        set_switch(name, value)
    return request.param


@pytest.mark.parametrize("name, unsat, types", CASES)
def test_answers_decided_and_right(route, name, unsat, types):
    path = os.path.join(DATA, name)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert kelmon.is_consistent(path) is True
        c = kelmon.classify(path, **UNBOUNDED)
        assert c.complete and not c.inconsistent
        assert sorted(x[len(NS):] for x in c.unsatisfiable) == sorted(unsat)
        for sub in CLASSES:
            assert kelmon.is_class_satisfiable(path, NS + sub) is (sub not in unsat), sub
            for sup in CLASSES:
                assert c.is_subclass(NS + sub, NS + sup) is subsumed(sub, sup, unsat), (sub, sup)
        got = kelmon.realize(path)
        assert {k[len(NS):]: sorted(x[len(NS):] for x in v) for k, v in got.items()} == types
        for ind in INDIVIDUALS:
            for cls in CLASSES:
                assert kelmon.is_instance_of(path, NS + cls, NS + ind) is (cls in types[ind]), (ind, cls)
