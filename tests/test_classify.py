"""classify / classify_bytes with saturation_only, and the Classification class."""

import os
import threading

import numpy as np
import pytest

import kelmon
from taxonomy_lines import CORPUS, reference_lines, taxonomy_lines

DATA = os.path.join(os.path.dirname(__file__), "data")
TAXONOMY = os.path.join(DATA, "taxonomy.ofn")
X = "http://x/"


def x(*names):
    return [X + n for n in names]


@pytest.fixture(scope="module")
def taxonomy():
    return kelmon.classify(TAXONOMY, saturation_only=True)


def test_classes_follow_class_id_order(taxonomy):
    # declarations first (structural order), then names met in the axioms
    assert taxonomy.classes[:2] == x("A", "Z")
    assert sorted(taxonomy.classes) == x("A", "B", "C", "D", "E", "F", "G", "H", "U", "V", "Z")


def test_subsumptions_equivalents_and_unsatisfiable(taxonomy):
    t = taxonomy
    assert t.is_subclass(X + "A", X + "B") and t.is_subclass(X + "B", X + "A")
    assert t.is_subclass(X + "D", X + "C")
    assert t.is_subclass(X + "F", X + "G")
    assert not t.is_subclass(X + "C", X + "A")
    assert t.unsatisfiable == x("U", "V")
    assert t.is_subclass(X + "U", X + "Z")
    assert t.equivalent_classes(X + "B") == x("A", "B")
    assert t.inconsistent is False
    assert t.timed_out_pairs == 0 and t.complete is True


OWL = "http://www.w3.org/2002/07/owl#"


@pytest.mark.parametrize("query", [
    lambda t: t.is_subclass(X + "A", X + "nope"),
    lambda t: t.is_subclass(X + "nope", X + "A"),
    lambda t: t.is_subclass(X + "nope", OWL + "Thing"),
    lambda t: t.equivalent_classes(X + "nope"),
    lambda t: t.direct_subsumers(X + "nope"),
])
def test_a_class_the_ontology_lacks_raises_instead_of_answering(taxonomy, query):
    with pytest.raises(kelmon.UnknownClassError, match=f"^{X}nope$"):
        query(taxonomy)


def test_owl_thing_and_nothing_are_classes_of_every_classification(taxonomy):
    assert taxonomy.is_subclass(X + "A", OWL + "Thing")
    assert taxonomy.is_subclass(OWL + "Nothing", X + "A")
    assert taxonomy.is_subclass(X + "U", OWL + "Nothing")
    assert not taxonomy.is_subclass(X + "A", OWL + "Nothing")


@pytest.mark.parametrize("fast", ["1", "0"])
def test_direct_subsumers_in_both_forms(set_switch, fast):
    set_switch("KELMON_FAST_DIRECT_SUBSUMERS", fast)
    t = kelmon.classify(TAXONOMY, saturation_only=True)
    assert t.direct_subsumers(X + "A") == x("C")
    assert sorted(t.direct_subsumers(X + "D")) == x("A", "B", "E")
    assert t.direct_subsumers(X + "C") == []
    # an unsatisfiable class sits below the leaves
    leaves = t.direct_subsumers(X + "U")
    assert X + "D" in leaves and X + "C" not in leaves


def test_inconsistent_ontology_reports_every_class_unsatisfiable():
    t = kelmon.classify(os.path.join(DATA, "inconsistent.ofn"), saturation_only=True)
    assert t.inconsistent is True
    assert t.unsatisfiable == sorted(t.classes)
    assert repr(t) == "Classification(classes=3, unsatisfiable=3, inconsistent=true, complete=true)"
    assert t.direct_subsumers(X + "A") == []


def test_repr_and_docs(taxonomy):
    assert repr(taxonomy) == "Classification(classes=11, unsatisfiable=2, inconsistent=false, complete=true)"
    assert kelmon.Classification.is_subclass.__doc__ == "True iff `sub \u2291 sup` is entailed."
    assert kelmon.Classification.classes.__doc__ == (
        "Every class IRI the ontology declares or uses. owl:Thing and owl:Nothing are not\n"
        "listed, though every method takes them.")
    assert kelmon.classify.__doc__.startswith("`kelmon.classify(path)` \u2014 classify the ontology at `path`.\n")


def test_classify_bytes_matches_classify(taxonomy):
    with open(TAXONOMY, "rb") as f:
        data = f.read()
    b = kelmon.classify_bytes(data, format="ofn", saturation_only=np.bool_(True))
    assert b.classes == taxonomy.classes
    assert taxonomy_lines(b) == taxonomy_lines(taxonomy)


@pytest.mark.parametrize("dense_max", ["0", "60000"])
def test_dense_and_sparse_stores_agree(set_switch, taxonomy, dense_max):
    set_switch("KELMON_CLASSIFY_DENSE_MAX", dense_max)
    t = kelmon.classify(TAXONOMY, saturation_only=True)
    assert taxonomy_lines(t) == taxonomy_lines(taxonomy)


@pytest.mark.parametrize(
    "call, error, match",
    [
        (lambda: kelmon.classify(3, saturation_only=True), TypeError, "argument 'path'"),
        (lambda: kelmon.classify(TAXONOMY, saturation_only=1), TypeError, "argument 'saturation_only'"),
        (lambda: kelmon.classify(TAXONOMY, per_pair_timeout_ms="5"), TypeError, "argument 'per_pair_timeout_ms'"),
        (lambda: kelmon.classify(TAXONOMY, per_pair_timeout_ms=-1), ValueError,
         "argument 'per_pair_timeout_ms' must not be negative, got -1"),
        (lambda: kelmon.classify(TAXONOMY, global_deadline_ms=-1), ValueError,
         "argument 'global_deadline_ms' must not be negative, got -1"),
        (lambda: kelmon.classify(TAXONOMY, global_deadline_ms=2**64), OverflowError, None),
        (lambda: kelmon.classify(TAXONOMY, 100), TypeError, "classify\\(\\) takes 1 positional argument"),
        (lambda: kelmon.classify_bytes(b"x", saturation_only=True), TypeError, "missing 1 required keyword-only"),
        (lambda: kelmon.classify_bytes("text", format="ofn"), TypeError, "argument 'data'"),
        (lambda: kelmon.classify_bytes(b"x", format=1), TypeError, "argument 'format'"),
        (lambda: kelmon.classify_bytes(b"x", format="ttl", saturation_only=True), kelmon.ParseError,
         "unknown format `ttl`"),
        (lambda: kelmon.classify_bytes(b"\xff", format="ttl", saturation_only=True), kelmon.ParseError,
         "not valid UTF-8"),
        (lambda: kelmon.classify("/nonexistent.ofn", saturation_only=True), FileNotFoundError, "nonexistent.ofn"),
        (lambda: kelmon.classify(os.path.dirname(TAXONOMY), saturation_only=True), IsADirectoryError, None),
    ],
)
def test_argument_and_loading_errors(call, error, match):
    with pytest.raises(error, match=match):
        call()


def test_bounds_accept_none_and_zero():
    for bound in (None, 0, 5):
        t = kelmon.classify(TAXONOMY, per_pair_timeout_ms=bound, global_deadline_ms=bound, saturation_only=True)
        assert len(t.classes) == 11


def test_queries_from_several_threads_agree(taxonomy):
    t = kelmon.classify(TAXONOMY, saturation_only=True)
    results = []

    def work():
        results.append(tuple(tuple(t.direct_subsumers(c)) for c in t.classes))

    threads = [threading.Thread(target=work) for _ in range(4)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    assert len(set(results)) == 1


def corpus(name):
    return os.path.join(CORPUS, "ontologies", name)


def test_go_basic_matches_the_reference_exactly():
    # EL, so saturation alone is complete.
    t = kelmon.classify(corpus("go-basic.ofn"), saturation_only=True)
    ours, ref = taxonomy_lines(t), reference_lines("go-basic")
    assert len(ref) > 100000
    assert ours - ref == set(), sorted(ours - ref)[:10]
    assert ref - ours == set(), sorted(ref - ours)[:10]


CORPUS_FILES = sorted(f for f in os.listdir(os.path.join(CORPUS, "ontologies")) if not f.startswith("go-basic"))


@pytest.mark.parametrize("file", CORPUS_FILES)
def test_no_subsumption_is_invented_on_any_corpus_ontology(file):
    t = kelmon.classify(corpus(file), saturation_only=True)
    ours, ref = taxonomy_lines(t), reference_lines(file.rsplit(".", 1)[0])
    assert ours - ref == set(), sorted(ours - ref)[:10]


@pytest.mark.parametrize("name", sorted({f.rsplit(".", 1)[0] for f in CORPUS_FILES}))
def test_every_syntax_of_an_ontology_gives_the_same_taxonomy(name):
    files = [f for f in CORPUS_FILES if f.rsplit(".", 1)[0] == name]
    taxonomies = {f: taxonomy_lines(kelmon.classify(corpus(f), saturation_only=True)) for f in files}
    first = taxonomies[files[0]]
    for f in files[1:]:
        assert taxonomies[f] == first, f


THING = "http://www.w3.org/2002/07/owl#Thing"
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"


# Axioms, and the classes equivalent to owl:Thing; A, B and D are declared in each.
TOP_CASES = [
    ("EquivalentClasses(:A owl:Thing)", ["A"]),
    ("SubClassOf(owl:Thing :A)", ["A"]),
    ("SubClassOf(ObjectComplementOf(:A) :A)", ["A"]),
    ("SubClassOf(owl:Thing :A) SubClassOf(:A :D)", ["A", "D"]),
    ("SubClassOf(ObjectComplementOf(:A) :D) SubClassOf(:A :D)", ["D"]),
    ("SubClassOf(owl:Thing ObjectUnionOf(:A :D))", []),
    ("SubClassOf(:B :A) SubClassOf(:D :A)", []),
    ("SubClassOf(ObjectSomeValuesFrom(:r owl:Thing) :A) SubClassOf(:B :A) SubClassOf(:D :A)", []),
    ("SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :D)) SubClassOf(ObjectSomeValuesFrom(:r owl:Thing) :A)", ["A"]),
    ("SubClassOf(owl:Thing ObjectAllValuesFrom(:r :A)) SubClassOf(ObjectSomeValuesFrom(:r owl:Thing) :A)", []),
    # Nominals and facts: a model of ¬A away from the individuals, one that
    # must be an individual the facts put in A, and one that may be.
    ("EquivalentClasses(:B ObjectOneOf(:a :b)) SubClassOf(:B :A) SubClassOf(:D :A) ClassAssertion(:A :a)", []),
    ("SubClassOf(owl:Thing ObjectUnionOf(:A ObjectOneOf(:a))) ClassAssertion(:A :a)", ["A"]),
    ("SubClassOf(owl:Thing ObjectUnionOf(:A ObjectOneOf(:a))) SubClassOf(:B :A) SubClassOf(:D :A)", []),
    ("SubClassOf(owl:Thing ObjectUnionOf(:A ObjectSomeValuesFrom(:r ObjectOneOf(:a)))) "
     "ClassAssertion(ObjectAllValuesFrom(ObjectInverseOf(:r) :A) :a)", ["A"]),
]


@pytest.mark.parametrize("saturation_only", [False, True])
@pytest.mark.parametrize("axioms, top", TOP_CASES)
def test_classes_equivalent_to_thing_agree_with_the_single_test(write_document, axioms, top, saturation_only):
    path = write_document(f"Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:D)) {axioms}")
    t = kelmon.classify(path, saturation_only=saturation_only)
    if saturation_only and not t.complete:
        pytest.skip("outside the fragment saturation decides")
    assert t.complete
    for name in ["A", "B", "D"]:
        expected = name in top
        assert kelmon.is_subclass_of(path, THING, X + name) is expected, name
        assert t.is_subclass(THING, X + name) is expected, name
        assert t.is_subclass(X + name, THING)
    assert t.equivalent_classes(THING) == x(*top)
    for name in top:
        assert t.equivalent_classes(X + name) == x(*top)
    assert t.equivalent_classes(NOTHING) == []


@pytest.mark.parametrize("axioms, thing, nothing", [
    ("SubClassOf(:A owl:Nothing) EquivalentClasses(:B owl:Thing)", ["B"], ["A"]),
    ("SubClassOf(:A :D) DisjointClasses(:A :D)", [], ["A"]),
    # Inconsistent: every class is equivalent to both.
    ("ClassAssertion(:A :a) SubClassOf(:A owl:Nothing)", ["A", "B", "D"], ["A", "B", "D"]),
])
def test_equivalents_of_thing_and_nothing_follow_is_subclass(write_document, axioms, thing, nothing):
    path = write_document(f"Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:D)) {axioms}")
    t = kelmon.classify(path)
    assert t.complete
    assert t.equivalent_classes(THING) == x(*thing)
    assert t.equivalent_classes(NOTHING) == x(*nothing)


# owl:Nothing is below every class, so its direct subsumers are the most specific
# satisfiable classes, as an unsatisfiable class's are; owl:Thing's are none.
@pytest.mark.parametrize("axioms, leaves", [
    ("SubClassOf(:B :A) SubClassOf(:D :A)", ["B", "D"]),
    ("SubClassOf(:B :A) SubClassOf(:D :A) SubClassOf(:U ObjectIntersectionOf(:B :D)) DisjointClasses(:B :D)",
     ["B", "D"]),
    ("SubClassOf(:B :A) EquivalentClasses(:D :B)", ["B", "D"]),
])
def test_the_direct_subsumers_of_nothing_are_the_leaves(write_document, axioms, leaves):
    path = write_document(f"Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:D)) {axioms}")
    t = kelmon.classify(path)
    assert t.complete
    assert sorted(t.direct_subsumers(NOTHING)) == x(*leaves)
    for unsat in t.unsatisfiable:
        assert sorted(t.direct_subsumers(unsat)) == x(*leaves)
    assert t.direct_subsumers(THING) == []


def test_classes_lists_the_classes_the_axioms_use_undeclared(write_document):
    t = kelmon.classify(write_document("Declaration(Class(:Z)) SubClassOf(:B :A) SubClassOf(:A owl:Thing)"))
    assert sorted(t.classes) == x("A", "B", "Z")
