"""Edges a transitive role or a role chain derives past a blocked node's parent.

B reaches every r-descendant through the transitive t. Its r-branch meets an
E under an F whose labels (and their parents') equal those of an E met first
on its s-branch, so it is blocked there; the copy of that E's subtree it
stands for is reached from B through t as well, while the s-branch's subtree
never was. t is transitive by its characteristic, or by a chain that makes it
so. The answers were checked against the peer reasoner; both routes must give
them.
"""

import os

import pytest

import kelmon
from answer_checks import UNBOUNDED, check_row_queries, check_rows, quiet, use_route
from clockless_calls import with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data")
NS = "http://ex.org/d#"
ROUTES = [{}, {"KELMON_HYPERTABLEAU": "0"}]

# (fixture, sub, sup, entailed); a sup of None asks whether sub is unsatisfiable.
CASES = [
    ("transitive_past_blocked", "B", None, True),  # the D below must be an M, and is a K1 or K2
    ("transitive_past_blocked", "G", None, False),
    ("transitive_past_blocked", "F", None, False),
    ("transitive_past_blocked_sub", "B", "Q", True),  # ∃t.(M ⊓ K1) ⊑ Q, ∃t.(M ⊓ K2) ⊑ Q
    ("transitive_past_blocked_sub", "G", "Q", False),
    ("transitive_past_blocked_sub", "F", "Q", False),
    ("transitive_past_blocked_sub", "E", "Q", False),
    # t made transitive by a chain alone: t ∘ t ⊑ t, the same over t⁻, and u ∘ t ⊑ t with u ≡ t
    ("transitive_past_blocked_as_chain", "B", None, True),
    ("transitive_past_blocked_as_chain", "G", None, False),
    ("transitive_past_blocked_inverse_chain", "B", None, True),
    ("transitive_past_blocked_inverse_chain", "G", None, False),
    ("transitive_past_blocked_equivalent_chain", "B", None, True),
    ("transitive_past_blocked_equivalent_chain", "G", None, False),
    # Q's axioms read a t-edge and an s-edge at once; the t-edge is split off
    # into a one-edge clause of its own, which propagates along t's paths.
    ("transitive_past_blocked_star", "B", "Q", True),
    ("transitive_past_blocked_star", "G", "Q", False),
    ("transitive_past_blocked_star", "F", "Q", False),
    ("transitive_past_blocked_star", "E", "Q", False),
]
# The same shape with chains in place of Transitive(t): t∘t ⊑ t written as a
# chain, left- and right-recursive chains, chains through an inverse pair, over
# an inverse super role, and a chain below a role below t. Checked against the
# peer as well.
CHAIN_FIXTURES = ["tt", "left", "right", "inverse", "inverse_sup", "inverse_left", "two"]
for name in CHAIN_FIXTURES:
    CASES += [
        (f"chain_past_blocked_{name}", "B", None, True),
        (f"chain_past_blocked_{name}", "G", None, False),
        (f"chain_past_blocked_{name}", "F", None, False),
    ]
for name in ["tt", "left", "inverse_left"]:
    CASES += [
        (f"chain_past_blocked_{name}_sub", "B", "Q", True),
        (f"chain_past_blocked_{name}_sub", "G", "Q", False),
        (f"chain_past_blocked_{name}_sub", "E", "Q", False),
    ]
# A chain read backwards by a domain: what a blocked node's copy has below
# it reaches its ancestors, so it needs a blocker with its own label.
CASES += [
    ("chain_past_blocked_domain", "B", None, True),
    ("chain_past_blocked_domain", "A", None, True),
    ("chain_past_blocked_domain", "G", None, False),
    ("chain_past_blocked_domain", "P", None, False),
]
FIXTURES = sorted({row[0] for row in CASES})


def path_of(fixture):
    return os.path.join(DATA, fixture + ".ofn")


@pytest.mark.parametrize("bounds", [{}, UNBOUNDED], ids=["default", "unbounded"])
@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau"])
@pytest.mark.parametrize("fixture", FIXTURES)
def test_classification(set_switch, route, fixture, bounds):
    use_route(set_switch, route)
    c = kelmon.classify(path_of(fixture), **bounds)
    check_rows(c, NS, [row[1:] for row in CASES if row[0] == fixture], wall_clock=bounds != UNBOUNDED)


@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau"])
@pytest.mark.parametrize("fixture, sub, sup, entailed", CASES)
def test_single_query(set_switch, route, fixture, sub, sup, entailed):
    use_route(set_switch, route)
    check_row_queries(path_of(fixture), NS, sub, sup, entailed)


# Consistency of the assertions runs the hypertableau unless told otherwise as well.
@pytest.mark.parametrize(
    "route", [{}, {"KELMON_HYPERTABLEAU": "0", "KELMON_WEDGE_CONSISTENCY": "0"}], ids=["default", "tableau"]
)
@pytest.mark.parametrize(
    "fixture", ["transitive_past_blocked"] + [f"chain_past_blocked_{n}" for n in CHAIN_FIXTURES + ["domain"]]
)
def test_an_individual_of_b_makes_the_ontology_inconsistent(set_switch, tmp_path, route, fixture):
    use_route(set_switch, route)
    path = with_axioms(path_of(fixture), "ClassAssertion(:B :b)", tmp_path)
    assert kelmon.is_consistent(path) is False


# Both translations that carry classes along t's paths must see it, whether
# t's closure edges go (1 keeps them for a role that is not symmetric) or stay
# because a chain reads two t-edges (every translation keeps them then).
@pytest.mark.parametrize("translation", ["1", "2"])
@pytest.mark.parametrize("fixture", ["transitive_past_blocked", "transitive_past_blocked_chain"])
def test_b_is_unsatisfiable_whether_closure_edges_stay_or_go(set_switch, fixture, translation):
    set_switch("KELMON_TRANSITIVE_PROPAGATION", translation)
    assert kelmon.is_class_satisfiable(path_of(fixture), NS + "B") is False
    c = kelmon.classify(path_of(fixture), **UNBOUNDED)
    assert c.complete
    assert NS + "B" in c.unsatisfiable
    assert NS + "G" not in c.unsatisfiable


# Where the inclusions are not regular no automaton carries the universal, and
# a graph with a blocked node proves nothing: undecided, never satisfiable.
@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau"])
def test_non_regular_chains_leave_b_undecided_or_unsatisfiable(set_switch, route):
    use_route(set_switch, route)
    answer, warned = quiet(kelmon.is_class_satisfiable, path_of("chain_past_blocked_nonregular"), NS + "B")
    assert answer is False or warned
