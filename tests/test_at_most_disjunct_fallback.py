"""An at-most disjunct over a complex filler, ⊤ ⊑ A ⊔ ≤n r.C, is named as a
class so that the choice on r-edges waits until it is chosen
(tests/data/at_most_disjunct_universal_filler.ofn: ≤0 s.∀r.M beside ∃U.¬Q,
two s-successors everywhere; a choice on every s-edge never ended). Named
alone, the union was a choice at every node, which an at-most atom is not:
with A ≡ ≥1 p.(=3 p) among nominals and inverses
(tests/data/at_most_disjunct_defined_count.ofn) each new node chose A and
made more nodes, and the consistency run tried 426k branches before the
10 s clock. ≤n r.⊤ beside the name holds the union at a node of at most n
r-neighbours with no choice. Run without a clock under a pinned tableau
budget: both are decided, as the peer decides them."""

import os

import pytest

from clockless_calls import CLASSIFY, answer_without_clock

DATA = os.path.join(os.path.dirname(__file__), "data")
NS = "http://ex.org/g#"
PINNED = {"KELMON_MAX_TABLEAU_WORK": "100000"}

# (file, direct [sub, super] pairs of the satisfiable classes), each checked with the peer.
CASES = [
    ("at_most_disjunct_defined_count.ofn", [["D", "C"]]),
    # Q holds everywhere.
    ("at_most_disjunct_universal_filler.ofn", [["E", "Q"], ["K", "Q"], ["M", "Q"]]),
]


@pytest.mark.parametrize("name, pairs", CASES, ids=[c[0] for c in CASES])
def test_classification_is_decided(name, pairs):
    (complete, undecided, unsat, direct), warned = answer_without_clock(
        CLASSIFY, os.path.join(DATA, name), None, PINNED)
    assert (complete, undecided, unsat) == (True, 0, [])
    assert [[a.replace(NS, ""), b.replace(NS, "")] for a, b in direct] == pairs
    assert warned == []


# D ⊑ C is told; D ⊑ A does not follow (the peer agrees).
@pytest.mark.parametrize("sub, sup, entailed", [("D", "A", False), ("D", "C", True)])
def test_subsumption_is_decided(sub, sup, entailed):
    answer, warned = answer_without_clock("kelmon.is_subclass_of(path, *query)",
                                          os.path.join(DATA, "at_most_disjunct_defined_count.ofn"),
                                          [NS + sub, NS + sup], PINNED)
    assert answer is entailed
    assert warned == []
