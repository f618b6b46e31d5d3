"""One family made a clique by a symmetric transitive role, with classes
defined by existentials of complex fillers (a grandparent is a parent of a
parent). Every instance has its witness among the individuals, so a model
needs no node beyond them: the answers must be right on every route, and a
run allowed no made-up node must still decide. Unbounded runs or pinned node
budgets: the answers, not the machine's speed, decide the tests."""

import json
import os
import subprocess
import sys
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


def most_specific(individual):
    types = all_types(individual)
    return sorted(t for t in types if not any(t in SUBSUMERS.get(u, set()) for u in types))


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


# The individuals' model needs no node besides them; a run may hold a few
# more (the root and a test node), never one per witnessed existential: with
# a made-up child per grandparent, and so on, the runs of the instance tests
# need over 100. Both engines get the limit, so neither decides for the other.
NODE_BUDGET = {"KELMON_HYPER_MAX_NODES": str(len(TYPES) + 2), "KELMON_MAX_NODES": str(len(TYPES) + 2)}


def test_realized_without_made_up_witnesses():
    # The node limit is read once per process.
    code = ("import json, sys, warnings, kelmon\n"
            "warnings.simplefilter('error', kelmon.IncompleteQueryWarning)\n"
            "r = kelmon.realize(sys.argv[1])\n"
            "print(json.dumps({k.split('#')[1]: sorted(t.split('#')[1] for t in v) for k, v in r.items()}))\n")
    env = dict(os.environ, **NODE_BUDGET)
    out = subprocess.run([sys.executable, "-c", code, DATA], env=env, capture_output=True, text=True)
    assert out.returncode == 0, out.stderr[-2000:]
    assert json.loads(out.stdout) == {i: most_specific(i) for i in TYPES}
