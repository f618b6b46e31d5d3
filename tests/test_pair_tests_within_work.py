"""The pair tests of inverse_cardinality_search.ofn decide within a pinned
tableau work. Every node there needs five p-successors cut down to three by
merges, and each choice about a node (a split an at-most label of a neighbour
asks for, a disjunction) is followed by the node's other choices: the at-least
labels they bring meet a universal an earlier choice put on the node at once,
not after the choices of every other node, which the jump back to it then
throws away. And E (three inverse-p predecessors where p is inverse
functional) clashes as soon as a choice labels a node with it, not once the
node's successors are grown. With both, a few hundred thousand steps decide
each test; before, a third of the pairs stayed open within this work."""

import os

from clockless_calls import answer_without_clock

DATA = os.path.join(os.path.dirname(__file__), "data")
NS = "http://ex.org/g#"
# A work bound, not a clock: 1.2 to 1.7 times what the slowest test needs; with
# neither change 9 of the 23 pairs stay undecided within it.
PINNED = {"KELMON_HYPERTABLEAU": "0", "KELMON_MAX_TABLEAU_WORK": "1200000"}
CLASSIFY = ("(lambda c: [c.complete, c.timed_out_pairs, c.unsatisfiable, sorted([a, b] for a in c.classes"
            " if a not in c.unsatisfiable for b in c.direct_subsumers(a))])"
            "(kelmon.classify(path, per_pair_timeout_ms=10**8, global_deadline_ms=None))")


def test_pair_tests_decide_within_pinned_work():
    (complete, undecided, unsatisfiable, direct), warned = answer_without_clock(
        CLASSIFY, os.path.join(DATA, "inverse_cardinality_search.ofn"), None, PINNED)
    assert (complete, undecided) == (True, 0)
    # As the peer says: E is empty, and no two of A, B, C, D are ordered.
    assert unsatisfiable == [NS + "E"]
    assert direct == []
    assert warned == []
