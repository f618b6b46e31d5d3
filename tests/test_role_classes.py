"""Roles that the role axioms make one role only in combination: an inverse of a symmetric
role, inverse chains, inclusions both ways through an inverse. Each document under
data/differential/ has its right answer (checked by hand), asked through every function
that can show it, over the default route, the completion tableau and the tableau route of
the instance queries."""

import os

import pytest

import kelmon
from answer_checks import CLASS_CHECKS, AnswerCase, ROUTES, complete_answers, use_route

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "differential")
NS = "http://ex.org/g#"
INCONSISTENT = "ontology is inconsistent; every assertion is trivially entailed"


def Case(name, classes=("A", "B", "C"), **answers):
    """A fixture under DATA and its right answers over `classes`."""
    return AnswerCase(name, os.path.join(DATA, name + ".ofn"), classes, **answers)


CASES = [
    # q is the inverse of a symmetric p, so q = p: ∃p.C and ∃q.C are one class.
    Case("inverse-of-symmetric", holds=[("A", "B")], fails=[("B", "A")]),
    # p is the inverse of a symmetric q, so p is symmetric and functional: a = c.
    Case("inverse-of-symmetric-abox", classes=["C"], types={"a": ["C"], "b": [], "c": ["C"]}),
    # p and q are one role yet disjoint: the p-edge a needs cannot exist.
    Case("inverse-of-symmetric-disjoint", classes=["C"], consistent=False),
    # b is a p⁻-successor of a, so a has a p-successor and every q⁻-successor of a is B.
    Case("inverse-assertion-domain", classes=["A", "B"], holds=[("A", "B")], fails=[("B", "A")]),
    # r is the inverse of q, the inverse of p: r = p.
    Case("role-inverse-chain", holds=[("A", "B")], fails=[("B", "A")]),
    # p ⊑ q ⊑ p⁻ with p symmetric: q = p.
    Case("role-symmetric-subproperty", holds=[("A", "B")], fails=[("B", "A")]),
    # p is the inverse of a symmetric q, so symmetric, yet asymmetric: p is empty.
    Case("role-asymmetric-symmetric-inverse", unsat=["A"]),
    # p(a, b) is q(b, a), which with q(a, b) breaks the asymmetry of q.
    Case("role-asymmetric-inverse-abox", consistent=False),
    # p is the inverse of a transitive q, so transitive: ∃p.∃p.C ⊑ ∃p.C.
    Case("role-transitive-inverse", holds=[("A", "B")], fails=[("B", "A")]),
    # The same with p ≡ q⁻ told as two inclusions.
    Case("role-transitive-equivalent-inverse", holds=[("A", "B")], fails=[("B", "A")]),
    # p ≡ q⁻ with q inverse functional: p is functional, so its two disjoint values are one.
    Case("role-functional-equivalent-inverse", consistent=False),
    # p ≡ q⁻ with q irreflexive: no p-loop.
    Case("role-irreflexive-equivalent-inverse", unsat=["A"]),
    # p is symmetric and below q, so p⁻ = p lies below q, yet p⁻ and q are disjoint: p is
    # empty, q is not.
    Case("role-disjoint-symmetric-subrole", classes="ABCD", unsat=["A"]),
    # p ⊑ q ⊑ r with r disjoint from p: p is empty, its inverse too, q is not.
    Case("role-disjoint-super-role", classes="ABCD", unsat=["A"]),
    # r = p, so p is disjoint with itself: empty.
    Case("role-disjoint-inverse-chain", consistent=False),
    # p = q⁻ = r = p⁻: every role of the triangle is symmetric, so C ⊑ ∀p.B reaches A.
    Case("role-inverse-triangle", holds=[("A", "B")], fails=[("B", "A")]),
    # Without symmetry an inverse stays an inverse: ∃p.C says nothing about ∃q.C.
    Case("role-inverse-not-symmetric", fails=[("A", "B"), ("B", "A")]),
    # p ≡ q ≡ r⁻ with r symmetric: one functional symmetric role, so a = c.
    Case("role-symmetric-functional-realize", types={"a": ["C"], "b": [], "c": ["C"]}),
    # p ⊑ q ⊑ p⁻ ⊑ q⁻ ⊑ p: one symmetric role, asymmetric too, so empty.
    Case("role-asymmetric-symmetric-cycle", classes="ABCD", unsat=["A"]),
    # q is functional and p ≡ q through two inclusions.
    Case("role-functional-equal-subroles", classes="ABCD", consistent=False),
    # r = p through two inverse pairs, so p is functional.
    Case("role-functional-inverse-chain", classes="ABCD", consistent=False),
    # p ⊑ q with q symmetric puts p below q⁻, not p below p⁻.
    Case("role-symmetric-superrole", classes="ABCD", holds=[("A", "B")], fails=[("A", "D"), ("B", "A")]),
    # q(b, a) is p(a, b), which r(a, b) may not share.
    Case("role-disjoint-through-inverse", classes="ABCD", consistent=False),
    # q(a, a) is p(a, a), a loop of an irreflexive role.
    Case("role-irreflexive-inverse-loop", classes="ABCD", consistent=False),
    # p ≡ p⁻ is symmetry: p(a, b) gives p(b, a) against the asymmetry.
    Case("role-self-inverse-asymmetric", classes="ABCD", consistent=False),
    # p is the inverse of a reflexive q, so reflexive: every A is its own p-successor.
    Case("role-reflexive-inverse", classes="ABCD", holds=[("A", "B")], fails=[("B", "A")]),
    # p(a, b) is q(b, a), and q is symmetric: q(a, b) holds against its negation.
    Case("role-negative-assertion-inverse-symmetric", classes="ABCD", consistent=False),
    # p = q symmetric and functional: the C an A reaches has the A as its one p-neighbour,
    # so the D it needs is that A.
    Case("role-functional-symmetric-inverse-tbox", classes="ABCD", unsat=["A"]),
    # q is the inverse of a transitive p and symmetric, so q = p: an A goes to its C and
    # back, so by transitivity to itself, an A, and ∃q.A ⊑ B.
    Case("role-symmetric-equal-transitive", classes="ABCD", holds=[("A", "B")], fails=[("C", "B"), ("B", "A")]),
]

def check_realize(path, case, ns):
    if not case.consistent:
        with pytest.raises(kelmon.KelmonError, match="^" + INCONSISTENT + "$"):
            kelmon.realize(path)
        with pytest.raises(kelmon.KelmonError, match="^" + INCONSISTENT + "$"):
            kelmon.is_instance_of(path, ns + case.classes[0], ns + "a")
        return
    if case.types is None:
        return
    with complete_answers():
        realized = kelmon.realize(path)
        assert {k.removeprefix(ns): sorted(x.removeprefix(ns) for x in v) for k, v in realized.items()} == case.types
        for individual, types in case.types.items():
            for c in case.classes:
                assert kelmon.is_instance_of(path, ns + c, ns + individual) is (c in types), (individual, c)


CHECKS = {**CLASS_CHECKS, "realize": check_realize}


@pytest.mark.parametrize("route", ROUTES)
@pytest.mark.parametrize("check", list(CHECKS))
@pytest.mark.parametrize("case", CASES, ids=lambda c: c.name)
def test_answer(case, check, route, set_switch):
    use_route(set_switch, route)
    CHECKS[check](case.path, case, NS)


# fixture, the groups of equivalent object properties (each sorted), the inferred
# subsumptions between different properties
HIERARCHY_CASES = [
    ("inverse-of-symmetric", [["p", "q"]], {("p", "q"), ("q", "p")}),
    ("role-inverse-chain", [["p", "r"]], {("p", "r"), ("r", "p")}),
    ("role-symmetric-subproperty", [["p", "q"]], {("p", "q"), ("q", "p")}),
    ("role-inverse-triangle", [["p", "q", "r"]], {(x, y) for x in "pqr" for y in "pqr" if x != y}),
    ("role-symmetric-functional-realize", [["p", "q", "r"]], {(x, y) for x in "pqr" for y in "pqr" if x != y}),
    # An inverse pair of roles that are not symmetric: neither is below the other.
    ("role-inverse-not-symmetric", [], set()),
]


@pytest.mark.parametrize("name, groups, pairs", HIERARCHY_CASES)
def test_property_hierarchy(name, groups, pairs):
    path = os.path.join(DATA, name + ".ofn")
    equivalent, direct = kelmon.object_property_hierarchy(path)
    assert sorted(sorted(x.removeprefix(NS) for x in g) for g in equivalent) == groups
    assert direct == []
    inferred = kelmon.materialize_inferred_subobjectproperty_axioms(path)
    assert {(a.removeprefix(NS), b.removeprefix(NS)) for a, b in inferred} == pairs
