"""Small TBoxes where the hypertableau's at-most merge search tries partitions
whose graphs hold off blocking: each partition built the trees out to
thousands of nodes before a clash ended it, so every question took seconds
(the peer: 0.1 s). The run now stops undecided as soon as such trees pass
their bound and the completion tableau decides; the answers must be the
peer's on every route. Each call runs in a subprocess with no clock."""

import os

import pytest

from clockless_calls import answer_without_clock

DATA = os.path.join(os.path.dirname(__file__), "data")
NS = "http://ex.org/g#"

ROUTES = {
    "default": {},
    "tableau_only": {"KELMON_HYPERTABLEAU": "0"},
}

CLASSIFY = ("(lambda c: [c.complete, c.unsatisfiable, sorted(c.is_subclass(x, y) for x, y in query)])"
            "(kelmon.classify(path, per_pair_timeout_ms=0, global_deadline_ms=0))")

# (fixture, call, query, answer)
CASES = [
    ("self_counts_nominal_range.ofn", "kelmon.is_consistent(path)", None, True),
    ("self_counts_nominal_range.ofn", "kelmon.is_class_satisfiable(path, query)", NS + "C", True),
    ("self_counts_nominal_range.ofn", "kelmon.is_class_satisfiable(path, query)", NS + "B", True),
    ("self_counts_nominal_range.ofn", "kelmon.is_subclass_of(path, *query)", [NS + "C", NS + "B"], False),
    ("self_counts_nominal_range.ofn", "kelmon.is_subclass_of(path, *query)", [NS + "C", NS + "A"], False),
    ("self_counts_nominal_range.ofn", "kelmon.is_subclass_of(path, *query)", [NS + "B", NS + "C"], True),
    ("self_counts_nominal_range.ofn", "kelmon.is_instance_of(path, *query)", [NS + "A", NS + "a"], False),
    ("self_counts_nominal_range.ofn", "kelmon.is_instance_of(path, *query)", [NS + "C", NS + "b"], False),
    ("self_counts_nominal_range.ofn", CLASSIFY,
     [[NS + "B", NS + "A"], [NS + "A", NS + "C"], [NS + "C", NS + "A"], [NS + "A", NS + "B"]],
     [True, [], [False, False, True, True]]),
    ("nominal_counts_predecessors.ofn", "kelmon.is_subclass_of(path, *query)", [NS + "C", NS + "D"], False),
    ("nominal_counts_predecessors.ofn", "kelmon.is_subclass_of(path, *query)", [NS + "D", NS + "C"], False),
]


@pytest.mark.parametrize("route", ROUTES)
@pytest.mark.parametrize("fixture, call, query, expected", CASES)
def test_merge_search_over_held_off_trees_answers_as_the_peer(route, fixture, call, query, expected):
    answer, warned = answer_without_clock(call, os.path.join(DATA, fixture), query, ROUTES[route])
    assert answer == expected
    assert warned == []
