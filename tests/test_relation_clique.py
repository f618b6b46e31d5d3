"""Individuals joined into cliques by a symmetric transitive role, as in family
trees where everyone is a relation of everyone in the family: a class defined
by a value of that role (a nominal in the TBox) must get exactly the members of
one clique. Unbounded runs, so that the answers, not the machine's speed, decide
the tests."""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data", "relation_clique.ofn")
NS = "http://example.org/clique#"
FAMILY_OF_ANNA = ["anna", "ben", "cara", "dan", "eva", "finn"]
OTHER_FAMILY = ["gus", "hal", "ida", "jon"]


def short(iri):
    return iri.removeprefix(NS)


@pytest.fixture
def unbounded(monkeypatch):
    monkeypatch.setenv("KELMON_REALIZE_PAIR_TIMEOUT_MS", "0")
    monkeypatch.setenv("KELMON_REALIZE_DEADLINE_MS", "0")
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        yield


def test_classification_is_exact():
    c = kelmon.classify(DATA, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert c.complete
    pairs = {(a, b): c.is_subclass(NS + a, NS + b)
             for a in ("Related", "RelationOfAnna") for b in ("Person", "Related", "RelationOfAnna") if a != b}
    # anna is a Person, so a relation of anna is related to a Person; not the other way round.
    assert pairs == {("Related", "Person"): True, ("Related", "RelationOfAnna"): False,
                     ("RelationOfAnna", "Person"): True, ("RelationOfAnna", "Related"): True}


def test_realization_gives_each_clique_its_class(unbounded):
    types = {short(k): sorted(short(t) for t in v) for k, v in kelmon.realize(DATA).items()}
    # anna is her own relation: the role is symmetric and transitive and she has a relation.
    expected = {i: ["RelationOfAnna"] for i in FAMILY_OF_ANNA}
    expected.update({i: ["Related"] for i in OTHER_FAMILY})
    expected["loner"] = ["Person"]
    assert types == expected


def test_instances_of_the_nominal_class_are_one_clique(unbounded):
    got = sorted(short(i) for i in kelmon.instances_of(DATA, NS + "RelationOfAnna"))
    assert got == sorted(FAMILY_OF_ANNA)


@pytest.mark.parametrize("extra, consistent", [
    ("", True),
    # finn reaches anna only through the closure of the whole path.
    ("ClassAssertion(ObjectComplementOf(:RelationOfAnna) :finn)", False),
    # jon is in the other clique: nothing joins him to anna.
    ("ClassAssertion(ObjectComplementOf(:RelationOfAnna) :jon)", True),
], ids=["as_given", "far_end_denied", "other_clique_denied"])
def test_consistency_follows_the_closure(tmp_path, extra, consistent, unbounded):
    text = open(DATA).read().rstrip()
    assert text.endswith(")")
    path = tmp_path / "o.ofn"
    path.write_text(text[:-1] + extra + "\n)\n")
    assert kelmon.is_consistent(str(path)) is consistent
