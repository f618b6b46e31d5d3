"""Three families made cliques by symmetric transitive roles, with classes
defined through them, answered by every route with the individuals' edges
closed before a run or edge by edge, and the symmetric roles kept as cliques
or not: the answers must be the same, and right. Everyone has a father
(functional), so every run also joins new nodes to the cliques and merges a
made father into an asserted one. Unbounded runs: the answers, not the
machine's speed, decide the tests."""

import os
import warnings

import pytest

import kelmon
from taxonomy_lines import taxonomy_lines

DATA = os.path.join(os.path.dirname(__file__), "data", "relation_families.ofn")
NS = "http://example.org/families#"
CLASSES = ["Person", "Man", "Related", "RelationOfAnna", "BloodOfAnna", "DescendantOfGus", "Married"]

ROUTES = {
    "default": {},
    "tableau_only": {"KELMON_HYPERTABLEAU": "0"},
    "realize_tableau": {"KELMON_REALIZE_SATURATION": "0"},
    "single_blocking": {"KELMON_HYPER_DOUBLE_BLOCK": "0"},
}
# (seed closure, cliques): both off is closing edge by edge alone.
REUSE = {"stepwise": ("0", "0"), "seed_closed": ("1", "0"), "cliques": ("0", "1"), "both": ("1", "1")}

# Everyone has a father, a Person and a blood relation: Person and Related are one class.
SUBSUMERS = {
    "Man": {"Person", "Related"},
    "Person": {"Related"},
    "Related": {"Person"},
    "RelationOfAnna": {"Person", "Related"},
    "BloodOfAnna": {"RelationOfAnna", "Person", "Related"},
}
# The most specific types: eva is anna's relation by marriage only; jon is ida's
# sibling, not gus's descendant; the loner is related to the father he has.
TYPES = {
    "anna": ["BloodOfAnna"], "ben": ["BloodOfAnna", "Man"], "cara": ["BloodOfAnna"],
    "dan": ["BloodOfAnna", "Married"], "eva": ["Married", "RelationOfAnna"],
    "gus": ["Man"], "hal": ["DescendantOfGus", "Man"], "ida": ["DescendantOfGus", "Person", "Related"],
    "jon": ["Man"], "kim": ["Person", "Related"], "lou": ["Person", "Related"], "loner": ["Person", "Related"],
}


def short(iri):
    return iri.removeprefix(NS)


def expected_lines():
    return {f"{NS}{c}\t{NS}{d}" for c, ds in SUBSUMERS.items() for d in ds}


def expected_instances(cls):
    # An individual is an instance of its types and of everything above them.
    above = {c: {c} | SUBSUMERS.get(c, set()) for c in CLASSES}
    return sorted(i for i, ts in TYPES.items() if any(cls in above[t] for t in ts))


@pytest.fixture(params=[(r, u) for r in ROUTES for u in REUSE], ids=lambda p: f"{p[0]}-{p[1]}")
def route(request, set_switch):
    name, reuse = request.param
    for switch, value in ROUTES[name].items():
        set_switch(switch, value)
    closure, cliques = REUSE[reuse]
    set_switch("KELMON_HYPER_SEED_CLOSURE", closure)
    set_switch("KELMON_HYPER_CLIQUES", cliques)
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        yield request.param


def test_classification(route):
    c = kelmon.classify(DATA, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert c.complete
    assert taxonomy_lines(c) == expected_lines()


def test_realization_and_instances(route):
    types = {short(k): sorted(short(t) for t in v) for k, v in kelmon.realize(DATA).items()}
    assert types == TYPES
    for cls in ("RelationOfAnna", "BloodOfAnna", "DescendantOfGus", "Married"):
        assert sorted(short(i) for i in kelmon.instances_of(DATA, NS + cls)) == expected_instances(cls), cls


@pytest.mark.parametrize("extra, consistent", [
    ("", True),
    # dan's father is anna's brother.
    ("ClassAssertion(ObjectComplementOf(:BloodOfAnna) :dan)", False),
    # eva married into the family: a relation of anna, not of her blood.
    ("ClassAssertion(ObjectComplementOf(:BloodOfAnna) :eva)", True),
    ("ClassAssertion(ObjectComplementOf(:RelationOfAnna) :eva)", False),
    # ida's father's father is gus; her brother jon has no asserted parent.
    ("ClassAssertion(ObjectComplementOf(:DescendantOfGus) :ida)", False),
    ("ClassAssertion(ObjectComplementOf(:DescendantOfGus) :jon)", True),
    # The families stay apart: kim is no relation of anna.
    ("ClassAssertion(ObjectComplementOf(:RelationOfAnna) :kim)", True),
], ids=["as_given", "blood_denied", "in_law_not_blood", "in_law_denied", "descent_denied", "sibling_not_descendant",
        "other_family"])
def test_consistency(tmp_path, route, extra, consistent):
    text = open(DATA).read().rstrip()
    assert text.endswith(")")
    path = tmp_path / "o.ofn"
    path.write_text(text[:-1] + extra + "\n)\n")
    assert kelmon.is_consistent(str(path)) is consistent
