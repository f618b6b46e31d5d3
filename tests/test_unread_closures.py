"""Symmetric transitive roles whose closure edges no clause needs (relative,
read by its domain, range and definitions that paths answer; sees, read by an
existential whose loop a path there and back walks) have their transitivity
clause left out; one a chain reads (linked) keeps it. The answers are the same
either way (KELMON_UNREAD_CLOSURES=0 keeps every closure clause), and services
that read role relations off a model close them again."""

import os

import pytest

import kelmon
from kelmon import _native as native
from answer_checks import UNBOUNDED, complete_answers
from clockless_calls import with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data", "unread_closures.ofn")
NS = "http://example.org/unread#"
WAYS = pytest.mark.parametrize("way", [None, "0"], ids=["left_out", "kept"])
FAMILY = ["ann", "bob", "cid", "dan"]


def short(names):
    return sorted(n.removeprefix(NS) for n in names)


@WAYS
@pytest.mark.parametrize("extra, consistent", [
    ("", True),
    # ann's relatives are solo: bob directly, cid only through bob.
    ("ClassAssertion(:Loner :ann) DifferentIndividuals(:bob :cid)", False),
    # ann is her own relative (to bob and back), so ann is solo as bob is.
    ("ClassAssertion(:Loner :ann) DifferentIndividuals(:ann :bob)", False),
    ("ClassAssertion(:Loner :ann)", True),
    ("ClassAssertion(:Loner :ann) DifferentIndividuals(:ann :solo)", False),
], ids=["as_given", "two_steps", "there_and_back", "all_merge", "loner_apart"])
def test_consistency(tmp_path, set_switch, way, extra, consistent):
    set_switch("KELMON_UNREAD_CLOSURES", way)
    with complete_answers():
        assert kelmon.is_consistent(with_axioms(DATA, extra, tmp_path)) is consistent


@WAYS
def test_classification(set_switch, way):
    set_switch("KELMON_UNREAD_CLOSURES", way)
    c = kelmon.classify(DATA, **UNBOUNDED)
    assert c.complete
    # A Watched with a sees-neighbour sees itself.
    assert c.is_subclass(NS + "WatchedAndLinked", NS + "Seen")
    assert c.is_subclass(NS + "Related", NS + "Person")
    assert not c.is_subclass(NS + "Related", NS + "Loner")
    assert not c.is_subclass(NS + "Watched", NS + "Seen")


@WAYS
@pytest.mark.parametrize("cls, members", [
    ("Related", FAMILY),
    ("Person", FAMILY + ["solo"]),
    ("Seen", ["wa", "wb"]),
    # la owns lc's pet through the closure edge la–lc; lc through its loop.
    ("OwnsPetOfLinked", ["la", "lb", "lc"]),
])
def test_instances(set_switch, way, cls, members):
    set_switch("KELMON_UNREAD_CLOSURES", way)
    with complete_answers():
        assert short(kelmon.instances_of(DATA, NS + cls)) == sorted(members)


@WAYS
def test_property_values_close_the_left_out_edges(set_switch, way):
    set_switch("KELMON_UNREAD_CLOSURES", way)
    triples, incomplete = native.object_property_values(DATA, per_pair_timeout_ms=None, global_deadline_ms=None)
    assert not incomplete
    got = {(s.removeprefix(NS), p.removeprefix(NS), o.removeprefix(NS)) for s, p, o in triples}
    assert {(a, "relative", b) for a in FAMILY for b in FAMILY} <= got
    assert {(a, "sees", b) for a in ["wa", "wb"] for b in ["wa", "wb"]} <= got
    assert {(a, "petOfLinked", "rex") for a in ["la", "lb", "lc"]} <= got
    assert not {t for t in got if t[1] == "relative" and "solo" in (t[0], t[2])}
    assert ("la", "linked", "lc") in got and ("lc", "linked", "lc") in got
