"""A TBox where the hypertableau's first models merge fresh elements into an
individual whose at-most restriction then counts tree elements: blocking is
held off there, so the trees below the individuals grow without end. The
single questions and unbounded classification must still answer, on every
route (the peer agrees on each answer). Each call runs in a subprocess with
no clock, so a run that never ends fails the test instead of holding up the
suite."""

import os

import pytest

from clockless_calls import answer_without_clock

DATA = os.path.join(os.path.dirname(__file__), "data", "nominal_counts_predecessors.ofn")
NS = "http://ex.org/g#"

ROUTES = {
    "default": {},
    "tableau_only": {"KELMON_HYPERTABLEAU": "0"},
    "single_blocking": {"KELMON_HYPER_DOUBLE_BLOCK": "0"},
}

# (call, query, answer)
CASES = [
    ("kelmon.is_consistent(path)", None, True),
    ("kelmon.is_class_satisfiable(path, query)", NS + "C", True),
    ("kelmon.is_subclass_of(path, *query)", [NS + "C", NS + "D"], False),
    ("kelmon.is_subclass_of(path, *query)", [NS + "C", NS + "Q"], True),
    ("kelmon.is_subclass_of(path, *query)", [NS + "Q", NS + "C"], False),
    ("(lambda c: [c.complete, c.unsatisfiable, c.is_subclass(*query), c.is_subclass(query[1], query[0])])"
     "(kelmon.classify(path, per_pair_timeout_ms=0, global_deadline_ms=0))",
     [NS + "C", NS + "Q"], [True, [], True, False]),
]


@pytest.mark.parametrize("route", ROUTES)
@pytest.mark.parametrize("call, query, expected", CASES)
def test_answers_although_blocking_is_held_off(route, call, query, expected):
    answer, warned = answer_without_clock(call, DATA, query, ROUTES[route])
    assert answer == expected
    assert warned == []
