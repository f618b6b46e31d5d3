"""The differential harness keeps working: its random documents are read without loss, the
shrinking helpers keep them well-formed, and kelmon's own routes agree on a few fixed seeds."""

import pytest

import kelmon

import differential_routes as routes
import random_ontology as gen

SEEDS = [1, 2, 3, 5, 8]
# Seeds whose documents have entailed subsumptions and types to compare.
ROUTE_SEEDS = [20, 35]


@pytest.mark.parametrize("seed", SEEDS)
def test_generated_document_is_read_whole(tmp_path, seed):
    axioms = gen.generate(seed)
    text = gen.document(axioms)
    assert gen.parse(text) == axioms, "the harness must read back what it writes"
    path = tmp_path / "o.ofn"
    path.write_text(text, encoding="utf-8")
    # Every axiom is rendered back by the reader: nothing of the document is lost.
    logical = [a for a in axioms if a[0] not in ("DatatypeDefinition",)]
    assert len(kelmon.render_manchester(str(path))) >= len(logical) - sum(
        1 for a in axioms if a[0] == "DisjointUnion")


@pytest.mark.parametrize("seed", SEEDS)
def test_generated_documents_are_deterministic_and_cover_features(seed):
    assert gen.generate(seed) == gen.generate(seed)
    only_el = gen.generate(seed, features=())
    heads = {a[0] for a in only_el}
    assert heads <= {"SubClassOf", "EquivalentClasses", "DisjointClasses", "DisjointUnion",
                     "ObjectPropertyDomain", "ObjectPropertyRange"}


def test_generator_covers_the_language():
    heads = set()

    def walk(node):
        heads.add(node[0])
        if node[0] not in ("c", "r", "d", "i", "dt", "lit", "n"):
            for child in node[1:]:
                walk(child)

    for seed in range(300):
        for a in gen.generate(seed):
            walk(a)
    expected = {
        "ObjectIntersectionOf", "ObjectUnionOf", "ObjectComplementOf", "ObjectOneOf", "ObjectHasValue",
        "ObjectHasSelf", "ObjectInverseOf", "ObjectMinCardinality", "ObjectMaxCardinality",
        "ObjectExactCardinality", "DataSomeValuesFrom", "DataAllValuesFrom", "DataHasValue",
        "DataMinCardinality", "DatatypeRestriction", "DataOneOf", "DataComplementOf", "DataUnionOf",
        "DataIntersectionOf", "TransitiveObjectProperty", "FunctionalObjectProperty",
        "InverseFunctionalObjectProperty", "SymmetricObjectProperty", "AsymmetricObjectProperty",
        "ReflexiveObjectProperty", "IrreflexiveObjectProperty", "DisjointObjectProperties",
        "ObjectPropertyChain", "InverseObjectProperties", "EquivalentObjectProperties",
        "NegativeObjectPropertyAssertion", "NegativeDataPropertyAssertion", "SameIndividual",
        "DifferentIndividuals", "HasKey", "DatatypeDefinition", "FunctionalDataProperty",
        "DisjointUnion", "DataPropertyRange",
    }
    assert expected <= heads, sorted(expected - heads)


def test_most_documents_are_read_without_dropped_axioms(tmp_path):
    # A document with a dropped axiom only checks entailments; the features the reader does
    # not take yet are kept to a few documents so that most runs compare every answer.
    path = tmp_path / "o.ofn"
    lossy = 0
    for seed in range(100):
        path.write_text(gen.document(gen.generate(seed)), encoding="utf-8")
        lossy += bool(kelmon.dropped_axioms(str(path)))
    assert lossy < 40


def test_sparse_features_are_drawn_per_document():
    drawn = [gen.Generator(seed).f for seed in range(200)]
    for feature in gen.SPARSE:
        share = sum(feature in f for f in drawn) / len(drawn)
        assert 0.05 < share < 0.3, (feature, share)
    # The other features stay in every document; without the draw, every feature is taken.
    assert all("bool" in f and "data" in f for f in drawn)
    assert gen.Generator(0, sparse=False).f == frozenset(gen.FEATURES)


@pytest.mark.parametrize("seed", SEEDS)
def test_shrink_variants_stay_well_formed(seed):
    for axiom in gen.generate(seed):
        for v in gen.variants(axiom):
            text = gen.document([v])
            assert gen.parse(text) == [v]


@pytest.mark.parametrize("item, sources, found", [
    ("sub A B", {"main/classify": True, "pairs/is_subclass_of": True}, False),
    ("sub A B", {"main/classify": False, "pairs/is_subclass_of": True}, True),
    ("unsat A", {"main/classify": False, "konclude/konclude": True}, True),
])
def test_disagreements_are_found(item, sources, found):
    answers = {}
    for source, value in sources.items():
        route, function = source.split("/")
        answers.setdefault(route, {"facts": {}, "incomplete": [], "failures": []})
        answers[route]["facts"][f"{function}|{item}"] = value
    assert bool(routes.disagreements(answers)) == found


def test_items_after_an_inconsistency_are_not_compared():
    answers = {
        "main": {"facts": {"is_consistent|consistent": False}, "incomplete": [], "failures": []},
        "pairs": {"facts": {"is_consistent|consistent": False, "is_subclass_of|sub A B": False},
                  "incomplete": [], "failures": []},
        "tableau": {"facts": {"classify|sub A B": True}, "incomplete": [], "failures": []},
    }
    assert routes.disagreements(answers) == []


@pytest.mark.parametrize("seed", SEEDS + ROUTE_SEEDS)
def test_own_routes_agree(tmp_path, seed):
    path = tmp_path / f"s{seed}.ofn"
    path.write_text(gen.document(gen.generate(seed)), encoding="utf-8")
    answers = {r: routes.run_route(r, str(path)) for r in routes.ROUTES}
    by_item, _, _ = routes.merge(answers)
    if seed in ROUTE_SEEDS:
        # These documents have entailed subsumptions and types, so the comparison is not empty.
        assert any(i.startswith("sub ") and True in v.values() for i, v in by_item.items()), answers
        assert any(i.startswith("type ") and True in v.values() for i, v in by_item.items()), answers
    assert routes.disagreements(answers) == []


@pytest.mark.parametrize("item, value, kept", [
    ("sub A B", True, True),
    ("sub A B", False, False),
    ("unsat A", True, True),
    ("consistent", False, True),
    ("consistent", True, False),
])
def test_after_dropped_axioms_only_entailments_are_compared(item, value, kept):
    answer = routes.Answer()
    answer.dropped = {"SubClassOf: unsupported data range": 1}
    answer.put("classify", item, value)
    assert (f"classify|{item}" in answer.facts) == kept
