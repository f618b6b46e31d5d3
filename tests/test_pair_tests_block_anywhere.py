"""A classification's class and pair tests block anywhere, as the single-pair
query does. inverse_cardinality_search.ofn: every node needs four or more
successors under inverse roles, and blocking on ancestors alone grows that
tree until one of its paths repeats (one pair: more than a minute), while
blocking anywhere finds a model or a clash in thousands of steps. Runs with
per-test bounds far away and the tableau's work pinned, the hypertableau
off: the tableau answers every test within its work, or the pair stays open."""

import os

from clockless_calls import answer_without_clock

DATA = os.path.join(os.path.dirname(__file__), "data")
NS = "http://ex.org/g#"
PINNED = {"KELMON_HYPERTABLEAU": "0", "KELMON_MAX_TABLEAU_WORK": "6000000"}
CLASSIFY = ("(lambda c: [c.complete, c.timed_out_pairs, c.unsatisfiable, sorted([a, b] for a in c.classes"
            " if a not in c.unsatisfiable for b in c.direct_subsumers(a))])"
            "(kelmon.classify(path, per_pair_timeout_ms=10**8, global_deadline_ms=None))")


def test_class_and_pair_tests_block_anywhere():
    (complete, undecided, unsatisfiable, direct), warned = answer_without_clock(
        CLASSIFY, os.path.join(DATA, "inverse_cardinality_search.ofn"), None, PINNED)
    assert (complete, undecided) == (True, 0)
    # As the peer says: E is empty, and no two of A, B, C, D are ordered.
    assert unsatisfiable == [NS + "E"]
    assert direct == []
    assert warned == []
