"""Readers of a chained role whose head every path's last edge already gives
(relative's domain and range: every role ends in a Person) get no automaton;
the answers are the same either way (KELMON_IMPLIED_CHAIN_READERS=0 keeps
every automaton)."""

import os

import pytest

import kelmon
from kelmon import _native as native
from answer_checks import UNBOUNDED, complete_answers
from clockless_calls import with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data", "implied_chain_readers.ofn")
NS = "http://example.org/implied#"
WAYS = pytest.mark.parametrize("way", [None, "0"], ids=["implied", "automata"])


def short(names):
    return sorted(n.removeprefix(NS) for n in names)


@WAYS
@pytest.mark.parametrize("extra, consistent", [
    ("", True),
    # carl is a Person (hasFather's range Man), so no Rock.
    ("ClassAssertion(:Rock :carl)", False),
    # ann's grandparent carl is Old, and a relative, so a Person.
    ("ClassAssertion(ObjectComplementOf(:Old) :carl)", False),
    ("ObjectPropertyAssertion(:relative :dan :rocky) ClassAssertion(:Rock :rocky)", False),
    ("ObjectPropertyAssertion(:relative :dan :rocky)", True),
], ids=["as_given", "father_rock", "grandparent_not_old", "relative_rock", "relative"])
def test_consistency(tmp_path, set_switch, way, extra, consistent):
    set_switch("KELMON_IMPLIED_CHAIN_READERS", way)
    with complete_answers():
        assert kelmon.is_consistent(with_axioms(DATA, extra, tmp_path)) is consistent


@WAYS
def test_classification(set_switch, way):
    set_switch("KELMON_IMPLIED_CHAIN_READERS", way)
    c = kelmon.classify(DATA, **UNBOUNDED)
    assert c.complete
    assert c.is_subclass(NS + "Kid", NS + "Grandchild")
    assert c.is_subclass(NS + "YoungKid", NS + "OldsGrandchild")
    assert not c.is_subclass(NS + "Kid", NS + "OldsGrandchild")
    assert not c.is_subclass(NS + "Grandchild", NS + "Kid")


@WAYS
@pytest.mark.parametrize("cls, members", [
    ("Person", ["ann", "bob", "carl"]),
    ("Man", ["carl"]),
    ("Old", ["carl"]),
    ("Grandchild", ["ann"]),
    ("OldsGrandchild", ["ann"]),
])
def test_instances(set_switch, way, cls, members):
    set_switch("KELMON_IMPLIED_CHAIN_READERS", way)
    with complete_answers():
        assert short(kelmon.instances_of(DATA, NS + cls)) == members


@WAYS
def test_property_values(set_switch, way):
    set_switch("KELMON_IMPLIED_CHAIN_READERS", way)
    triples, incomplete = native.object_property_values(DATA, per_pair_timeout_ms=None, global_deadline_ms=None)
    assert not incomplete
    got = {(s.removeprefix(NS), p.removeprefix(NS), o.removeprefix(NS)) for s, p, o in triples}
    assert {("ann", "hasGrandparent", "carl"), ("ann", "relative", "carl"), ("carl", "relative", "ann")} <= got
    assert not {t for t in got if "dan" in (t[0], t[2])}
