"""One family made a clique by a symmetric transitive role, with classes
defined by existentials of complex fillers (a grandparent is a parent of a
parent). Every instance has its witness among the individuals, so a model
needs no node beyond them, while a run that makes a successor for each such
existential joins every made-up node to the clique: the answers must be right
on every route. Unbounded runs: the answers, not the machine's speed, decide
the tests."""

import os
import warnings

import pytest

import kelmon
from taxonomy_lines import taxonomy_lines

DATA = os.path.join(os.path.dirname(__file__), "data", "witnessed_fillers.ofn")
NS = "http://example.org/witnessed#"
CLASSES = ["Person", "Man", "Woman", "BloodRelation", "Parent", "Grandparent", "GreatGrandparent", "Uncle",
           "FirstCousin", "Descendant"]

ROUTES = {
    "default": {},
    "tableau_only": {"KELMON_HYPERTABLEAU": "0"},
    "realize_tableau": {"KELMON_REALIZE_SATURATION": "0"},
    "single_blocking": {"KELMON_HYPER_DOUBLE_BLOCK": "0"},
}

# Every subsumer, checked against the peer's classification.
SUBSUMERS = {
    "Man": {"Person"},
    "Woman": {"Person"},
    "BloodRelation": {"Person"},
    "Descendant": {"Person"},
    "Parent": {"BloodRelation", "Person"},
    "Grandparent": {"Parent", "BloodRelation", "Person"},
    "GreatGrandparent": {"Grandparent", "Parent", "BloodRelation", "Person"},
    "Uncle": {"Man", "BloodRelation", "Person"},
    "FirstCousin": {"BloodRelation", "Person"},
}
# Every type of each individual, checked against the peer's realization.
TYPES = {
    "gus": {"Man", "Parent", "Grandparent", "GreatGrandparent"},
    "pia": {"Woman", "Parent", "Grandparent", "Descendant"},
    "pat": {"Man", "Parent", "Uncle", "Descendant"},
    "cai": {"Woman", "Parent", "FirstCousin", "Descendant"},
    "col": {"Man", "Uncle", "FirstCousin", "Descendant"},
    "cy": {"FirstCousin", "Descendant"},
    "dee": {"Descendant"},
}


def short(iri):
    return iri.removeprefix(NS)


def all_types(individual):
    return TYPES[individual] | {"Person", "BloodRelation"}


@pytest.fixture(params=list(ROUTES))
def route(request, set_switch):
    for switch, value in ROUTES[request.param].items():
        set_switch(switch, value)
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        yield request.param


def test_classification(route):
    c = kelmon.classify(DATA, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert c.complete
    assert taxonomy_lines(c) == {f"{NS}{c}\t{NS}{d}" for c, ds in SUBSUMERS.items() for d in ds}


@pytest.mark.parametrize("cls", CLASSES)
def test_instances(route, cls):
    got = sorted(short(i) for i in kelmon.instances_of(DATA, NS + cls))
    assert got == sorted(i for i in TYPES if cls in all_types(i))


@pytest.mark.parametrize("extra, consistent", [
    ("", True),
    # pia's child cai is a parent.
    ("ClassAssertion(ObjectComplementOf(:Grandparent) :pia)", False),
    # col's sister cai is a parent; col is a man.
    ("ClassAssertion(ObjectComplementOf(:Uncle) :col)", False),
    # cy's father pat has a sister who is a parent.
    ("ClassAssertion(ObjectComplementOf(:FirstCousin) :cy)", False),
    # dee has no child: nothing makes her a parent, so denying it is no clash.
    ("ClassAssertion(ObjectComplementOf(:Parent) :dee)", True),
    # pia's only grandchild, dee, has no child.
    ("ClassAssertion(ObjectComplementOf(:GreatGrandparent) :pia)", True),
], ids=["as_given", "grandparent_denied", "uncle_denied", "cousin_denied", "childless", "not_great"])
def test_consistency(tmp_path, route, extra, consistent):
    text = open(DATA).read().rstrip()
    assert text.endswith(")")
    path = tmp_path / "o.ofn"
    path.write_text(text[:-1] + extra + "\n)\n")
    assert kelmon.is_consistent(str(path)) is consistent
