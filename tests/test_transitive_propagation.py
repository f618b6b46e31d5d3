"""Transitive roles translated three ways: closure edges alone, or classes propagated along
every transitive role's paths with the closure edges kept or dropped for all that allow it
(a symmetric role keeps them: KELMON_TRANSITIVE_PROPAGATION). Each document under data/transitive/
needs a path of two or more edges somewhere, through anonymous elements, inverses,
symmetric roles, a role hierarchy, nominals or a blocked cycle; its answers (checked
against the peer) must come out of both translations, through every function that can
show them."""

import os

import pytest

import kelmon
from answer_checks import CLASS_CHECKS, AnswerCase, complete_answers

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "transitive")
NS = "http://ex.org/t#"
INCONSISTENT = "ontology is inconsistent; every assertion is trivially entailed"


def Case(name, classes, **answers):
    """A fixture under DATA and its right answers over `classes`."""
    return AnswerCase(name, os.path.join(DATA, name + ".ofn"), classes, **answers)


CASES = [
    # A's t-successor three edges down is in G and, through the closure, in F.
    Case("universal-path", "AFGHU", unsat=["U"], holds=[("A", "H")], fails=[("H", "A"), ("G", "F")]),
    # ∃t.C and ∃t.E are read at the start of paths that end in C and E.
    Case("absorbed-existential", "ABCDE", holds=[("A", "B"), ("B", "D"), ("C", "D")],
         fails=[("D", "B"), ("E", "D"), ("B", "A")]),
    # s is t's inverse: C's universal over t reaches the A two s-edges above it.
    Case("inverse", "ABCD", holds=[("A", "D"), ("B", "D")], fails=[("D", "A"), ("C", "D")]),
    # r symmetric and transitive: C's universal comes back to A, and an E with a neighbour
    # is its own neighbour.
    Case("symmetric", "ABCDEFG", holds=[("A", "D"), ("G", "F"), ("G", "E")], fails=[("E", "F"), ("B", "D")]),
    # r symmetric and transitive: an A is its own r-neighbour, so ∃r.A ⊑ B holds at it.
    Case("symmetric-loop", "AB", holds=[("A", "B")], fails=[("B", "A")]),
    # Only the transitive sub-role's paths are closed: two related edges are not one.
    Case("subrole-hierarchy", "AFGHKL", holds=[("A", "H")], fails=[("A", "L"), ("H", "A")]),
    # Every E starts an endless t-chain of Es (blocked), each in F and passing F back up.
    Case("blocking-cycle", "BCDEF", unsat=["B"], holds=[("C", "E"), ("F", "D")], fails=[("E", "D"), ("E", "F")]),
    # The path a, b, anonymous, c: c is in D, a in B.
    Case("nominals", "ABCD", holds=[("B", "A")], fails=[("A", "B"), ("C", "D")],
         types={"a": ["B"], "b": ["B", "D"], "c": ["C", "D"], "d": ["D"]}),
    # a reaches c through an anonymous element, against the negative assertion.
    Case("negative-assertion", "ABC", consistent=False),
    # A chain over a transitive role keeps the closure edges.
    Case("chain-kept", "ABC", holds=[("A", "B")], fails=[("B", "A")]),
]

# Closure edges alone; propagation beside every closure; propagation with the closures
# dropped where the clauses allow (the default).
TRANSLATIONS = [pytest.param("0", id="closure"), pytest.param("1", id="symmetric"), pytest.param("2", id="all")]


def check_realize(path, case, ns):
    if not case.consistent:
        with pytest.raises(kelmon.KelmonError, match="^" + INCONSISTENT + "$"):
            kelmon.realize(path)
        return
    if case.types is None:
        return
    with complete_answers():
        realized = kelmon.realize(path)
        assert {k.removeprefix(ns): sorted(x.removeprefix(ns) for x in v) for k, v in realized.items()} == case.types
        for individual, types in case.types.items():
            for c in case.classes:
                entailed = any(t == c or kelmon.is_subclass_of(path, ns + t, ns + c) for t in types)
                assert kelmon.is_instance_of(path, ns + c, ns + individual) is entailed, (individual, c)


CHECKS = {**CLASS_CHECKS, "realize": check_realize}


@pytest.mark.parametrize("translation", TRANSLATIONS)
@pytest.mark.parametrize("check", list(CHECKS))
@pytest.mark.parametrize("case", CASES, ids=lambda c: c.name)
def test_answer(case, check, translation, set_switch):
    set_switch("KELMON_TRANSITIVE_PROPAGATION", translation)
    CHECKS[check](case.path, case, NS)


@pytest.mark.parametrize("translation", TRANSLATIONS)
def test_property_values_close_paths_through_anonymous_elements(translation, set_switch):
    # b's t-path runs through an anonymous element to c; a reaches b, so both reach c.
    set_switch("KELMON_TRANSITIVE_PROPAGATION", translation)
    with complete_answers():
        values = kelmon.object_property_values(os.path.join(DATA, "nominals.ofn"))
    assert sorted((a.removeprefix(NS), p.removeprefix(NS), b.removeprefix(NS)) for a, p, b in values) == [
        ("a", "t", "b"), ("a", "t", "c"), ("b", "t", "c")]
