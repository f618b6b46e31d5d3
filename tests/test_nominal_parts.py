"""Two nominals beside many individuals that nothing links to them
(tests/data/nominal_parts.ofn: K ≡ {a, b}, every element an A or a B, a
hundred E's with thirty successors each). The individuals' model makes more
choices than a run from its copy can go back into, and a run with every
individual from scratch needs thousands of nested choices; a probe model
that holds a alone stands beside the rest of that model, so every pair is
decided. Where facts join a and b to the E's, the same probe model proves
nothing. Runs without a clock: the tableau and the hypertableau stop at
work and depth bounds."""

import os

import pytest

from clockless_calls import answer_without_clock, with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data", "nominal_parts.ofn")
NS = "http://x.org/#"
PINNED = {"KELMON_MAX_TABLEAU_WORK": "100000", "KELMON_ID_SHALLOW_MS": "0"}
CALL = ("(lambda c: [c.complete, c.timed_out_pairs, "
        "sorted(s + ' ' + d for s in c.classes for d in c.classes "
        "if s != d and d != 'http://www.w3.org/2002/07/owl#Thing' and c.is_subclass(s, d))])"
        "(kelmon.classify(path, per_pair_timeout_ms=None, global_deadline_ms=None))")

# (id, extra axioms, strict subsumptions among the named classes)
CASES = [
    ("apart", "", []),
    # A third nominal and a third class in the union: the same parts.
    ("three_of_each", "EquivalentClasses(:K ObjectOneOf(:a :b :c)) SubClassOf(owl:Thing ObjectUnionOf(:A :B :C))", []),
    # e1 makes a and b A's: K ⊑ A, which a probe model holding a alone (a B) would miss.
    ("joined_and_forced",
     "ObjectPropertyAssertion(:q :e1 :a) ObjectPropertyAssertion(:q :e1 :b) SubClassOf(:E ObjectAllValuesFrom(:q :A))",
     ["K A"]),
]


@pytest.mark.parametrize("extra, expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_every_pair_is_decided_exactly(tmp_path, extra, expected):
    (complete, undecided, pairs), warned = answer_without_clock(CALL, with_axioms(DATA, extra, tmp_path), None, PINNED)
    assert (complete, undecided) == (True, 0)
    assert [p.replace(NS, "") for p in pairs] == expected
    assert warned == []
