"""A classification's class and pair tests block anywhere, as the single-pair
query does. inverse_cardinality_search.ofn: every node needs four or more
successors under inverse roles, and blocking on ancestors alone grows that
tree until one of its paths repeats (one pair: more than a minute), while
blocking anywhere finds a model or a clash in thousands of steps. Runs with
per-test bounds far away and the tableau's work pinned, the hypertableau
off: the tableau answers every test within its work, or the pair stays open.

The tighter work holds since the choices of a node follow the choice that
labelled it (a universal that choice brought meets the successors the node's
at-least labels make at once, not after the choices of every other node, which
the jump back then throws away) and since E (three inverse-p predecessors
where p is inverse functional) clashes on its labels as soon as a choice
brings it: within it, 9 of the 23 pairs stayed open before."""

import os

import pytest

from clockless_calls import CLASSIFY, answer_without_clock

DATA = os.path.join(os.path.dirname(__file__), "data")
NS = "http://ex.org/g#"


# Work bounds, not clocks; the tighter one is 1.2 to 1.7 times what the
# slowest test now needs.
@pytest.mark.parametrize("work", ["6000000", "1200000"], ids=["blocking-anywhere", "node-choices-in-order"])
def test_class_and_pair_tests_block_anywhere(work):
    (complete, undecided, unsatisfiable, direct), warned = answer_without_clock(
        CLASSIFY, os.path.join(DATA, "inverse_cardinality_search.ofn"), None,
        {"KELMON_HYPERTABLEAU": "0", "KELMON_MAX_TABLEAU_WORK": work})
    assert (complete, undecided) == (True, 0)
    # As the peer says: E is empty, and no two of A, B, C, D are ordered.
    assert unsatisfiable == [NS + "E"]
    assert direct == []
    assert warned == []


# No facts and no nominals: the model a class test found is a model of the
# ontology. With the consistency checks left no time at all (E's emptiness
# makes the classification ask), the answer is still complete.
def test_class_model_settles_consistency():
    (complete, undecided, unsatisfiable, direct), warned = answer_without_clock(
        CLASSIFY, os.path.join(DATA, "inverse_cardinality_search.ofn"), None,
        {"KELMON_HYPERTABLEAU": "0", "KELMON_MAX_TABLEAU_WORK": "6000000", "KELMON_CONSISTENCY_FALLBACK_MS": "0",
         "KELMON_CLASSIFY_CONSISTENCY_PROBE_MS": "0"})
    assert (complete, undecided, unsatisfiable, direct, warned) == (True, 0, [NS + "E"], [], [])
