"""The classification agrees with the one-pair and one-class queries on small ontologies whose subsumers
come from complements, definitions that share a negation, and rows equivalent to classes below them."""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data", "agreement")
G = "http://ex.org/g#"

# file, its classes, every strict subsumption that holds (sub, sup), unsatisfiable classes
CASES = [
    ("shared_complement.ofn", "ABC", {("B", "C"), ("C", "B")}, set()),
    ("shared_complement_of_conjunction.ofn", "ABCD", {("B", "C"), ("C", "B")}, set()),
    ("shared_complement_of_existential.ofn", "ABC", {("B", "C"), ("C", "B")}, set()),
    ("shared_universal_complement.ofn", "ABC", {("B", "C"), ("C", "B")}, set()),
    ("complement_and_disjoint.ofn", "ABC", {("C", "A")}, set()),
    # B ≡ ⊤ and A ≡ ⊤; without labels (inverse roles) the row of A must look below itself
    ("complement_below_itself_with_inverses.ofn", "AB", {("A", "B"), ("B", "A")}, set()),
]


def expected_pairs(names, strict):
    return {(a, b) for a in names for b in names if a == b or (a, b) in strict}


def answers(ask, names):
    return {(a, b) for a in names for b in names if ask(G + a, G + b)}


@pytest.fixture(scope="module")
def classified():
    # Unbounded: the answer must not depend on how fast the machine is.
    return {f: kelmon.classify(os.path.join(DATA, f), per_pair_timeout_ms=0, global_deadline_ms=0) for f, *_ in CASES}


@pytest.mark.parametrize("name,classes,strict,unsat", CASES, ids=[c[0] for c in CASES])
def test_classify_gives_every_subsumption_and_says_complete(classified, name, classes, strict, unsat):
    t = classified[name]
    assert answers(t.is_subclass, classes) == expected_pairs(classes, strict)
    assert sorted(t.unsatisfiable) == sorted(G + c for c in unsat)
    assert not t.inconsistent and t.complete


@pytest.mark.parametrize("name,classes,strict,unsat", CASES, ids=[c[0] for c in CASES])
def test_pair_queries_give_the_same_taxonomy(name, classes, strict, unsat):
    path = os.path.join(DATA, name)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # an answer that warns is not a definite one
        assert answers(lambda a, b: kelmon.is_subclass_of(path, a, b), classes) == expected_pairs(classes, strict)
        assert {c for c in classes if not kelmon.is_class_satisfiable(path, G + c)} == unsat
        assert kelmon.is_consistent(path) is True


@pytest.mark.parametrize("name,classes,strict,unsat", CASES, ids=[c[0] for c in CASES])
def test_tautology_skip_off_gives_the_same_taxonomy(set_switch, name, classes, strict, unsat):
    # Putting a complement pair's disjunction off must answer as branching on it at once does.
    set_switch("KELMON_TAUTOLOGY_SKIP", "0")
    t = kelmon.classify(os.path.join(DATA, name), per_pair_timeout_ms=0, global_deadline_ms=0)
    assert answers(t.is_subclass, classes) == expected_pairs(classes, strict)
    assert t.complete
