"""The role-chain rule on a clique that a symmetric transitive role makes of
forty linked people (tests/data/relation_path.ofn), on the completion
tableau alone. Joined clique by clique the closure costs about half the
square of the clique in pairs, joined semi-naively edge by edge about fifteen
times its cube; either way the answers are exact under an ample budget, and a
budget too small to build it must leave every answer flagged, never a
complete one. The budgets count work, not time, so no answer depends on the
machine's speed."""

import os

import pytest

from clockless_calls import answer_without_clock, with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data", "relation_path.ofn")
NS = "http://example.org/relation-path#"
# The completion tableau decides: no saturation, hypertableau or KB run first.
TABLEAU_ONLY = {"KELMON_WEDGE_CONSISTENCY": "0", "KELMON_ABOX_SATURATION": "0", "KELMON_HYPERTABLEAU": "0"}
AMPLE = "1000000"
TINY = "100"
# Cliques joined whole, and edges joined two by two.
CLIQUES = ["1", "0"]

# (id, extra axioms, call, query, exact answer)
CASES = [
    ("consistent", "", "kelmon.is_consistent(path)", None, True),
    # p1 is related to the marked p40 only through the closure of the path.
    ("far_end_denied", "ClassAssertion(ObjectAllValuesFrom(:rel ObjectComplementOf(:Marked)) :p1)",
     "kelmon.is_consistent(path)", None, False),
    ("kin_satisfiable", "", "kelmon.is_class_satisfiable(path, query)", NS + "Kin", True),
    ("first_is_kin", "", "kelmon.is_instance_of(path, query, 'http://example.org/relation-path#p1')", NS + "Kin",
     True),
]


@pytest.mark.parametrize("cliques", CLIQUES)
@pytest.mark.parametrize("extra, call, query, expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_ample_budget_decides_exactly(tmp_path, extra, call, query, expected, cliques):
    answer, warned = answer_without_clock(call, with_axioms(DATA, extra, tmp_path), query,
                                          {**TABLEAU_ONLY, "KELMON_MAX_CHAIN_PAIRS": AMPLE,
                                           "KELMON_TABLEAU_CLIQUES": cliques})
    assert (answer, warned) == (expected, [])


@pytest.mark.parametrize("cliques", CLIQUES)
@pytest.mark.parametrize("extra, call, query, expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_spent_budget_is_flagged(tmp_path, extra, call, query, expected, cliques):
    answer, warned = answer_without_clock(call, with_axioms(DATA, extra, tmp_path), query,
                                          {**TABLEAU_ONLY, "KELMON_MAX_CHAIN_PAIRS": TINY,
                                           "KELMON_TABLEAU_CLIQUES": cliques})
    assert warned and all("bound" in w for w in warned), (answer, warned)


# The work budget counts every rule step, not only chain pairs: with the pair
# budget lifted it alone ends the search, flagged, and an ample one decides.
@pytest.mark.parametrize("cliques", CLIQUES)
@pytest.mark.parametrize("work, exact", [("1000", False), ("1000000000", True)], ids=["tiny_work", "ample_work"])
@pytest.mark.parametrize("extra, call, query, expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_work_budget_alone_ends_or_decides(tmp_path, extra, call, query, expected, cliques, work, exact):
    answer, warned = answer_without_clock(call, with_axioms(DATA, extra, tmp_path), query,
                                          {**TABLEAU_ONLY, "KELMON_MAX_CHAIN_PAIRS": "0",
                                           "KELMON_MAX_TABLEAU_WORK": work, "KELMON_TABLEAU_CLIQUES": cliques})
    if exact:
        assert (answer, warned) == (expected, [])
    else:
        assert warned and all("bound" in w for w in warned), (answer, warned)
