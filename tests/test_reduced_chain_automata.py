"""Chain automata with covered steps dropped and states of the same future or
the same past merged carry the same classes along every path: the answers are
the same either way (KELMON_REDUCED_CHAIN_AUTOMATA=0 keeps them whole), in the
hypertableau's clauses and in the completion tableau's walks."""

import os

import pytest

import kelmon
from answer_checks import UNBOUNDED, complete_answers
from clockless_calls import with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data", "reduced_chain_automata.ofn")
NS = "http://example.org/reduced#"
WAYS = pytest.mark.parametrize("way", [None, "0"], ids=["reduced", "whole"])


def short(names):
    return sorted(n.removeprefix(NS) for n in names)


@WAYS
@pytest.mark.parametrize("extra, consistent", [
    ("", True),
    # dora is ann's relative through the chains, so a Clan member.
    ("ClassAssertion(:Outsider :dora)", False),
    # relative is symmetric and transitive: ann's relative's relative too.
    ("ObjectPropertyAssertion(:relative :eve :dora) ClassAssertion(:Outsider :eve)", False),
    ("ClassAssertion(:Outsider :eve)", True),
], ids=["as_given", "great_grandparent_outsider", "through_symmetry", "unrelated_outsider"])
@pytest.mark.parametrize("hyper", [None, "0"], ids=["hyper", "completion"])
def test_consistency(tmp_path, set_switch, way, hyper, extra, consistent):
    set_switch("KELMON_REDUCED_CHAIN_AUTOMATA", way)
    set_switch("KELMON_HYPERTABLEAU", hyper)
    with complete_answers():
        assert kelmon.is_consistent(with_axioms(DATA, extra, tmp_path)) is consistent


@WAYS
def test_classification(set_switch, way):
    set_switch("KELMON_REDUCED_CHAIN_AUTOMATA", way)
    c = kelmon.classify(DATA, **UNBOUNDED)
    assert c.complete
    # A ClanHead's great-grandparent (three fathers up) is a relative, so Clan.
    assert c.is_subclass(NS + "ClanHead", NS + "GreatGrandchildOfClan")
    assert not c.is_subclass(NS + "Person", NS + "GreatGrandchildOfClan")
    assert not c.is_subclass(NS + "ClanHead", NS + "KinOfOutsider")
    assert not c.is_subclass(NS + "KinOfOutsider", NS + "Person")


@WAYS
@pytest.mark.parametrize("cls, members", [
    # ann too: relative is symmetric and transitive, so ann is her own relative.
    ("Clan", ["ann", "bob", "carl", "dora"]),
    ("GreatGrandchildOfClan", ["ann"]),
    ("KinOfOutsider", []),
])
def test_instances(set_switch, way, cls, members):
    set_switch("KELMON_REDUCED_CHAIN_AUTOMATA", way)
    with complete_answers():
        assert short(kelmon.instances_of(DATA, NS + cls)) == members
