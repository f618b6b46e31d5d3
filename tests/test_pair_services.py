"""Entailed disjoint classes, same individuals and different individuals."""

import os

import pytest

import kelmon
from kelmon import _native as native
from shared_paths import CORPUS
from short_names import INCONSISTENT, short, strings

DATA = os.path.join(os.path.dirname(__file__), "data")
INTERNAL_NAMES = os.path.join(DATA, "internal_names.ofn")
PAIR_FUNCTIONS = ["disjoint_classes", "same_individuals", "different_individuals"]
# Every service that runs one bounded test per pair takes the two bounds classify takes.
BOUNDED_FUNCTIONS = PAIR_FUNCTIONS + ["object_property_values"]
UNBOUNDED = dict(per_pair_timeout_ms=None, global_deadline_ms=None)


def pairs(text):
    """'a,b c,d' -> [('a', 'b'), ('c', 'd')]."""
    return [tuple(p.split(",")) for p in text.split()]


def groups(text):
    """'a,b,c d,e' -> [['a', 'b', 'c'], ['d', 'e']]."""
    return [g.split(",") for g in text.split()]


@pytest.mark.parametrize("axioms, expected, incomplete", [
    ("", "", False),
    ("Declaration(Class(:A))", "", False),
    # Told: smaller IRI first whatever the axiom's order.
    ("DisjointClasses(:B :A)", "A,B", False),
    # A and B are disjoint only through their superclasses: a test decides.
    ("SubClassOf(:A :C) SubClassOf(:B :D) DisjointClasses(:C :D)", "A,B A,D B,C C,D", False),
    # Outside the fragment saturation decides, yet every test decided: the answer is exact.
    ("SubClassOf(:A ObjectSomeValuesFrom(:r :C)) SubClassOf(:B ObjectAllValuesFrom(:r ObjectComplementOf(:C)))",
     "A,B", False),
    # A is unsatisfiable: disjoint from everything, yet in no pair.
    ("SubClassOf(:A :B) SubClassOf(:A :C) DisjointClasses(:B :C)", "B,C", False),
    # Asserted facts put the classification outside the fragment saturation decides; its tests decide.
    ("DisjointClasses(:B :A) ClassAssertion(:A :a)", "A,B", False),
    # a is both A and B, so that pair needs no test; C excludes A only.
    ("ClassAssertion(:A :a) ClassAssertion(:B :a) SubClassOf(:C ObjectComplementOf(:A))", "A,C", False),
    # Every class holds of one element: no two are disjoint, and no test is needed to see it.
    ("SubClassOf(:A ObjectSomeValuesFrom(:r :B)) EquivalentClasses(:C ObjectIntersectionOf(:A :B))", "", False),
    # The axiom that makes r universal is dropped, and with it the disjointness of A and B it entails.
    ("SubObjectPropertyOf(owl:topObjectProperty :r) SubClassOf(:A ObjectAllValuesFrom(:r ObjectComplementOf(:B)))",
     "", None),
], ids=["empty", "one-class", "told", "decided", "decided-outside-el", "unsatisfiable-class", "with-abox",
        "shared-individual", "one-point-model", "dropped"])
@pytest.mark.parametrize("bounds", [{}, UNBOUNDED], ids=["default-bounds", "unbounded"])
def test_disjoint_classes(write_document, axioms, expected, incomplete, bounds):
    path = write_document(axioms)
    if incomplete is None:
        assert native.dropped_axioms(path)
        incomplete = True
    assert short(native.disjoint_classes(path, **bounds)) == (pairs(expected), incomplete)


def test_disjoint_classes_refuses_an_ontology_whose_top_is_empty(write_document):
    # No asserted fact clashes, but owl:Thing ⊑ owl:Nothing leaves no model at all.
    path = write_document("Declaration(Class(:A)) Declaration(Class(:B)) SubClassOf(owl:Thing owl:Nothing)")
    with pytest.raises(kelmon.KelmonError, match=INCONSISTENT):
        native.disjoint_classes(path)


# Every pair test here is decided, so no answer is flagged: only a test its bound stops may
# leave a pair out.
@pytest.mark.parametrize("axioms, expected, incomplete", [
    ("ClassAssertion(:A :a)", "", False),
    ("SameIndividual(:a :b) SameIndividual(:b :c)", "a,b,c", False),
    # d must be tested against the group.
    ("SameIndividual(:a :b) SameIndividual(:b :c) ClassAssertion(:A :d)", "a,b,c", False),
    # A functional property forces a = b without a test (x is anonymous, so no other pair exists).
    ("FunctionalObjectProperty(:p) ObjectPropertyAssertion(:p _:x :a) ObjectPropertyAssertion(:p _:x :b)", "a,b",
     False),
    ("InverseFunctionalObjectProperty(:p) ObjectPropertyAssertion(:p :a :x) ObjectPropertyAssertion(:p :b :x)",
     "a,b", False),
    # An at-most restriction forces the same; only a test sees it.
    ("ClassAssertion(ObjectMaxCardinality(1 :p) _:x) ObjectPropertyAssertion(:p _:x :a) "
     "ObjectPropertyAssertion(:p _:x :b)", "a,b", False),
    # An anonymous individual links two named ones and is itself left out.
    ("SameIndividual(:a _:x) SameIndividual(_:x :b)", "a,b", False),
    ("DifferentIndividuals(:a :b)", "", False),
], ids=["one-individual", "same-individual-chain", "chain-and-another", "functional", "inverse-functional",
        "at-most-one", "anonymous-link", "different"])
@pytest.mark.parametrize("bounds", [{}, UNBOUNDED], ids=["default-bounds", "unbounded"])
def test_same_individuals(write_document, axioms, expected, incomplete, bounds):
    assert short(native.same_individuals(write_document(axioms), **bounds)) == (groups(expected), incomplete)


# An axiom conversion drops can entail what no test sees: the answer lists what it proves and
# says it may miss more.
@pytest.mark.parametrize("function, axioms, expected", [
    # The key makes a and b one.
    ("same_individuals", "HasKey(:A () (:u)) ClassAssertion(:A :a) ClassAssertion(:A :b) "
     "DataPropertyAssertion(:u :a \"1\"^^xsd:integer) DataPropertyAssertion(:u :b \"1\"^^xsd:integer)", []),
    # The key still lets c and d be one; their told sameness is listed.
    ("same_individuals", "HasKey(:A () (:u)) SameIndividual(:c :d)", [["c", "d"]]),
    # b has a u value, and A is disjoint from having one: a and b differ.
    ("different_individuals", "ClassAssertion(:A :a) DataPropertyAssertion(:u :b \"1\"^^xsd:integer) "
     "DisjointClasses(:A DataSomeValuesFrom(:u <http://www.w3.org/2000/01/rdf-schema#Literal>))", []),
    ("different_individuals", "DifferentIndividuals(:a :b) HasKey(:A () (:u))", [("a", "b")]),
], ids=["same-by-key", "same-told", "different-by-dropped-disjointness", "different-told"])
@pytest.mark.parametrize("bounds", [{}, UNBOUNDED], ids=["default-bounds", "unbounded"])
def test_dropped_axiom_flags_the_individual_pairs(write_document, function, axioms, expected, bounds):
    path = write_document(axioms)
    assert native.dropped_axioms(path)
    assert short(getattr(native, function)(path, **bounds)) == (expected, True)


@pytest.mark.parametrize("axioms, expected", [
    ("ClassAssertion(:A :a)", ""),
    ("DifferentIndividuals(:c :b :a)", "a,b a,c b,c"),
    ("DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :b) ClassAssertion(:A :c)", "a,b b,c"),
    # Differences carry over to the same individuals.
    ("SameIndividual(:a :b) DifferentIndividuals(:c :b) ClassAssertion(:A :d)", "a,c b,c"),
    # Nothing forces a difference without the unique name assumption.
    ("ClassAssertion(:A :a) ClassAssertion(:B :b)", ""),
], ids=["one-individual", "told", "disjoint-types", "through-same", "no-unique-names"])
@pytest.mark.parametrize("bounds", [{}, UNBOUNDED], ids=["default-bounds", "unbounded"])
def test_different_individuals(write_document, axioms, expected, bounds):
    assert short(native.different_individuals(write_document(axioms), **bounds)) == (pairs(expected), False)


ALL_NEW_FUNCTIONS = PAIR_FUNCTIONS + ["object_property_values", "data_property_values",
                                      "materialize_inferred_property_assertions",
                                      "materialize_inferred_data_property_assertions"]


@pytest.mark.parametrize("name", ALL_NEW_FUNCTIONS)
def test_no_answer_names_an_internal_name(name):
    # Long chains, anonymous individuals and data ranges all make internal names.
    answer = getattr(native, name)(INTERNAL_NAMES)
    assert not [s for s in strings(answer) if s.startswith("urn:kelmon-")]


def test_internal_names_fixture_answers():
    assert short(native.materialize_inferred_property_assertions(INTERNAL_NAMES)) == [
        ("a", "r1", "b"), ("a", "s", "d"), ("b", "r2", "c"), ("c", "r3", "d")]
    assert short(native.disjoint_classes(INTERNAL_NAMES))[0] == [("Adult", "Child")]


@pytest.mark.parametrize("name", PAIR_FUNCTIONS)
def test_wrapper_returns_the_answer_and_warns_when_incomplete(write_document, name):
    path = write_document("SameIndividual(:a :b) ClassAssertion(:A :c) ClassAssertion(ObjectComplementOf(:A) :d)")
    answer, incomplete = getattr(native, name)(path)
    if incomplete:
        with pytest.warns(kelmon.IncompleteQueryWarning, match=name):
            assert getattr(kelmon, name)(path) == answer
    else:
        assert getattr(kelmon, name)(path) == answer


@pytest.mark.parametrize("name, text", [
    ("disjoint_classes",
     "Entailed disjoint named-class pairs `(c, d)` — `C ⊓ D` is proven\n"
     "unsatisfiable — plus a completeness flag. Each pair test is bounded by\n"
     "`per_pair_timeout_ms` and the whole call by `global_deadline_ms` (None or 0:\n"
     "unbounded); a test or pair they cut sets the flag.\n"),
    ("same_individuals",
     "Entailed same-individual equivalence groups (asserted + functional-forced\n"
     "+ entailed), plus a completeness flag. Bounded as `disjoint_classes` is.\n"
     "See `disjoint_classes` for the tuple/wrapper convention."),
    ("different_individuals",
     "Entailed different-individual pairs `(a, b)` — `{a} ⊓ {b}` is proven\n"
     "unsatisfiable — plus a completeness flag. Bounded as `disjoint_classes` is.\n"
     "See `disjoint_classes` for the tuple/wrapper convention."),
])
def test_docstrings(name, text):
    fn = getattr(native, name)
    assert fn.__doc__.startswith(text)
    assert fn.__text_signature__ == "(path, *, per_pair_timeout_ms=1000, global_deadline_ms=60000)"


@pytest.mark.parametrize("name", BOUNDED_FUNCTIONS)
def test_the_python_layer_keeps_the_bounds_in_its_signature(name):
    import inspect

    params = inspect.signature(getattr(kelmon, name)).parameters
    assert [(p, params[p].kind, params[p].default) for p in ("per_pair_timeout_ms", "global_deadline_ms")] == [
        ("per_pair_timeout_ms", inspect.Parameter.KEYWORD_ONLY, 1000),
        ("global_deadline_ms", inspect.Parameter.KEYWORD_ONLY, 60000)]


@pytest.mark.parametrize("name", BOUNDED_FUNCTIONS)
@pytest.mark.parametrize("bounds, error, text", [
    (dict(per_pair_timeout_ms=-1), ValueError, "'per_pair_timeout_ms' must not be negative"),
    (dict(global_deadline_ms=-60000), ValueError, "'global_deadline_ms' must not be negative"),
    (dict(global_deadline_ms="60000"), TypeError, "global_deadline_ms"),
    (dict(per_pair_timeout_ms=1.5), TypeError, "per_pair_timeout_ms"),
    (dict(timeout_ms=1), TypeError, "timeout_ms"),
], ids=["negative-per-pair", "negative-global", "text", "float", "unknown-keyword"])
def test_a_bad_bound_is_refused_before_any_work(write_document, name, bounds, error, text):
    with pytest.raises(error, match=text):
        getattr(native, name)(write_document("ClassAssertion(:A :a)"), **bounds)


def test_the_bounds_are_keyword_only(write_document):
    with pytest.raises(TypeError):
        native.disjoint_classes(write_document(""), 1000)


# The corpus document each service is cut short on: preparing it alone takes
# far longer than the 1 ms the call is given, so every pair a told fact does not
# settle is left untested.
CUT_ON = {"disjoint_classes": "pizza.ofn", "same_individuals": "wine.ofn", "different_individuals": "wine.ofn",
          "object_property_values": "wine.ofn"}


def told_sets(path, kind):
    """The member lists of every `kind(...)` axiom of the functional-syntax document, as full IRIs."""
    import re

    text = open(path, encoding="utf-8").read()
    prefixes = dict(re.findall(r"^Prefix\((\w*):=<([^>]*)>\)", text, flags=re.M))

    def full(name):
        if name.startswith("<"):
            return name[1:-1]
        prefix, local = name.split(":", 1)
        return prefixes[prefix] + local

    return [[full(m) for m in members.split()] for members in re.findall(rf"^{kind}\(([^()]*)\)", text, flags=re.M)]


def told_pairs(path, kind):
    return {tuple(sorted((a, b))) for members in told_sets(path, kind) for a in members for b in members if a != b}


@pytest.mark.parametrize("name", BOUNDED_FUNCTIONS)
def test_a_call_its_global_bound_cuts_short_is_flagged_and_keeps_only_proven_entries(name):
    path = os.path.join(CORPUS, "ontologies", CUT_ON[name])
    if not os.path.exists(path):
        pytest.skip("needs the corpus")
    cut, incomplete = getattr(native, name)(path, global_deadline_ms=1)
    assert incomplete
    # What told facts or saturation settle needs no test and stays; nothing else was tested.
    if name == "disjoint_classes":
        told = told_pairs(path, "DisjointClasses")
        assert len(told) > 100
        # An unsatisfiable class is in no pair.
        unsat = set(kelmon.classify(path).unsatisfiable)
        assert not unsat & {c for p in cut for c in p}
        assert {p for p in told if not unsat & set(p)} <= set(cut)
        # Pairs below two classes told disjoint differ without a test too; each is proven.
        extra = sorted(set(cut) - told)
        assert extra
        for a, b in extra[:: max(1, len(extra) // 4)]:
            assert native._class_expression_satisfiable_flagged(path, f"<{a}> and <{b}>") == (False, ())
    elif name == "different_individuals":
        # Individuals the facts put in two classes told disjoint differ without a test too.
        told = told_pairs(path, "DifferentIndividuals")
        assert len(told) > 100
        assert told <= set(cut)
        for a, b in sorted(set(cut) - told)[:: max(1, len(set(cut) - told) // 4)]:
            assert native.class_expression_satisfiable(path, f"{{<{a}>}} and {{<{b}>}}") is False
    elif name == "same_individuals":
        told = told_pairs(path, "SameIndividual")
        assert len(told) > 10
        together = {tuple(sorted((a, b))) for group in cut for a in group for b in group if a != b}
        assert told <= together
    else:
        assert cut == native.materialize_inferred_property_assertions(path)
    with pytest.warns(kelmon.IncompleteQueryWarning, match="global_deadline_ms"):
        assert getattr(kelmon, name)(path, global_deadline_ms=1) == cut
