"""A count over a filler of k individuals (tests/data/count_over_nominals_everywhere.ofn:
B ≡ ≤3 p.{a, d, b}, A ≡ B, B ⊑ D ≡ E) holds at k elements at most, so
≤3 p.{a, d, b} holds everywhere and every class is ⊤. The search never found
that out: each pair test ran to its clock. Run without a clock under a
pinned tableau budget: decided, as the peer decides it."""

import os

import pytest

from clockless_calls import CLASSIFY, answer_without_clock

DATA = os.path.join(os.path.dirname(__file__), "data", "count_over_nominals_everywhere.ofn")
NS = "http://ex.org/g#"
THING = "http://www.w3.org/2002/07/owl#Thing"
PINNED = {"KELMON_MAX_TABLEAU_WORK": "100000"}


def test_classification_is_decided():
    (complete, undecided, unsat, direct), warned = answer_without_clock(CLASSIFY, DATA, None, PINNED)
    assert (complete, undecided, unsat, direct) == (True, 0, [], [])
    assert warned == []


@pytest.mark.parametrize("name", ["A", "B", "D", "E"])
def test_every_class_is_thing(name):
    answer, warned = answer_without_clock("kelmon.is_subclass_of(path, *query)", DATA, [THING, NS + name], PINNED)
    assert answer is True
    assert warned == []
