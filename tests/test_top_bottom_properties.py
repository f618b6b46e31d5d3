"""The universal and the empty properties (owl:topObjectProperty, owl:bottomObjectProperty,
owl:topDataProperty, owl:bottomDataProperty): each small ontology below has its right
answer, checked through every function that can show it, from functional syntax and
(for the consistency cases) from RDF/XML."""

import os

import pytest

import kelmon
from answer_checks import CLASS_CHECKS, AnswerCase, complete_answers
from kernel_cases import document

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data", "top_bottom")
X = "http://x/"
INCONSISTENT = "ontology is inconsistent; every assertion is trivially entailed"

TOP_OP, BOTTOM_OP = "owl:topObjectProperty", "owl:bottomObjectProperty"
TOP_DP, BOTTOM_DP = "owl:topDataProperty", "owl:bottomDataProperty"
PREFIX_RDFS = "Prefix(rdfs:=<http://www.w3.org/2000/01/rdf-schema#>)\n"


class Case(AnswerCase):
    """An ontology written from `axioms` over the classes `classes`, and its right answers."""

    def __init__(self, name, axioms, classes, **answers):
        super().__init__(name, None, classes, **answers)
        self.axioms = axioms


def declared(*names):
    return " ".join(f"Declaration(Class(:{n}))" for n in names)


CASES = [
    # The empty object property links no pair.
    Case("bottom_some_asserted", f"ClassAssertion(ObjectSomeValuesFrom({BOTTOM_OP} owl:Thing) :i) {declared('A')}",
         ["A"], consistent=False),
    Case("bottom_assertion", f"ObjectPropertyAssertion({BOTTOM_OP} :a :b) {declared('A')}", ["A"], consistent=False),
    Case("bottom_some_subclass", f"SubClassOf(:A ObjectSomeValuesFrom({BOTTOM_OP} :B)) {declared('C')}",
         ["A", "B", "C"], unsat=["A"], holds=[("A", "C")], fails=[("B", "C"), ("C", "B")]),
    Case("bottom_min_and_hasvalue",
         f"SubClassOf(:A ObjectMinCardinality(1 {BOTTOM_OP} owl:Thing)) SubClassOf(:B ObjectHasValue({BOTTOM_OP} :b)) "
         f"SubClassOf(:C ObjectHasSelf({BOTTOM_OP})) {declared('D')}",
         ["A", "B", "C", "D"], unsat=["A", "B", "C"]),
    Case("bottom_forall_and_max_hold_everywhere",
         f"SubClassOf(ObjectAllValuesFrom({BOTTOM_OP} :B) :A) SubClassOf(ObjectMaxCardinality(0 {BOTTOM_OP} owl:Thing) :C) "
         f"{declared('D')}",
         ["A", "B", "C", "D"], holds=[("D", "A"), ("B", "C")], fails=[("A", "B")]),
    Case("sub_of_bottom", f"SubObjectPropertyOf(:R {BOTTOM_OP}) SubClassOf(:D ObjectSomeValuesFrom(:R :C))",
         ["C", "D"], unsat=["D"], fails=[("C", "D")]),
    Case("sub_of_sub_of_bottom",
         f"SubObjectPropertyOf(:S :R) SubObjectPropertyOf(:R {BOTTOM_OP}) "
         "SubClassOf(:D ObjectSomeValuesFrom(:S owl:Thing)) SubClassOf(:E ObjectSomeValuesFrom(ObjectInverseOf(:R) :C))",
         ["C", "D", "E"], unsat=["D", "E"]),
    Case("inverse_sub_of_bottom",
         f"SubObjectPropertyOf(ObjectInverseOf(:R) {BOTTOM_OP}) SubClassOf(:D ObjectSomeValuesFrom(:R :C))",
         ["C", "D"], unsat=["D"]),
    Case("equivalent_to_bottom",
         f"EquivalentObjectProperties({BOTTOM_OP} :R :S) SubClassOf(:D ObjectSomeValuesFrom(:S :C))",
         ["C", "D"], unsat=["D"]),
    Case("chain_into_bottom",
         f"SubObjectPropertyOf(ObjectPropertyChain(:R :S) {BOTTOM_OP}) "
         "SubClassOf(:D ObjectSomeValuesFrom(:R ObjectSomeValuesFrom(:S :C))) SubClassOf(:E ObjectSomeValuesFrom(:R :C))",
         ["C", "D", "E"], unsat=["D"]),
    Case("reflexive_bottom", f"ReflexiveObjectProperty({BOTTOM_OP}) {declared('A')}", ["A"], consistent=False),
    Case("negative_bottom_assertion_says_nothing",
         f"NegativeObjectPropertyAssertion({BOTTOM_OP} :a :b) ClassAssertion(:A :a) {declared('B')}",
         ["A", "B"], fails=[("A", "B")], types={"a": ["A"], "b": []}),
    # The universal object property links every pair.
    Case("not_top_some_asserted",
         f"ClassAssertion(ObjectComplementOf(ObjectSomeValuesFrom({TOP_OP} owl:Thing)) :i) {declared('A')}",
         ["A"], consistent=False),
    Case("negative_top_assertion", f"NegativeObjectPropertyAssertion({TOP_OP} :a :b) {declared('A')}", ["A"],
         consistent=False),
    Case("not_top_self", f"ClassAssertion(ObjectComplementOf(ObjectHasSelf({TOP_OP})) :i) {declared('A')}", ["A"],
         consistent=False),
    Case("top_some_antecedent_with_instance",
         f"SubClassOf(ObjectSomeValuesFrom({TOP_OP} :A) :B) ClassAssertion(:A :a) {declared('C')}",
         ["A", "B", "C"], holds=[("C", "B"), ("A", "B")], fails=[("B", "C"), ("B", "A")],
         types={"a": ["A", "B"]}),
    Case("top_some_antecedent_without_instance",
         f"SubClassOf(ObjectSomeValuesFrom({TOP_OP} :A) :B) {declared('C')}",
         ["A", "B", "C"], holds=[("A", "B")], fails=[("C", "B"), ("B", "A")]),
    Case("top_some_of_unsatisfiable",
         f"SubClassOf(:X ObjectSomeValuesFrom({TOP_OP} :E)) SubClassOf(:E ObjectIntersectionOf(:E1 :E2)) "
         f"DisjointClasses(:E1 :E2) {declared('Y')}",
         ["E", "E1", "E2", "X", "Y"], unsat=["E", "X"], fails=[("Y", "E1")]),
    Case("top_some_reaches_other_elements",
         f"SubClassOf(:A ObjectSomeValuesFrom({TOP_OP} :B)) SubClassOf(:B :C) "
         f"SubClassOf(ObjectSomeValuesFrom({TOP_OP} :C) :D) {declared('E')}",
         ["A", "B", "C", "D", "E"], holds=[("A", "D"), ("B", "D")], fails=[("E", "D"), ("D", "A")]),
    Case("top_forall_with_instance",
         f"SubClassOf(:A ObjectAllValuesFrom({TOP_OP} :B)) ClassAssertion(:A :a) {declared('C')}",
         ["A", "B", "C"], holds=[("C", "B"), ("A", "B")], fails=[("C", "A")], types={"a": ["A", "B"]}),
    Case("top_forall_against_a_disjoint_instance",
         f"SubClassOf(:A ObjectAllValuesFrom({TOP_OP} :B)) DisjointClasses(:B :C) ClassAssertion(:C :c) "
         f"{declared('D')}",
         ["A", "B", "C", "D"], unsat=["A"], fails=[("D", "B")]),
    Case("top_max_zero",
         f"SubClassOf(:A ObjectMaxCardinality(0 {TOP_OP} :B)) ClassAssertion(:B :b) {declared('C')}",
         ["A", "B", "C"], unsat=["A"], fails=[("C", "B")]),
    Case("top_at_least_two_of_a_singleton",
         f"SubClassOf(:A ObjectMinCardinality(2 {TOP_OP} :B)) SubClassOf(:B ObjectOneOf(:b)) {declared('C')}",
         ["A", "B", "C"], unsat=["A"], fails=[("C", "B")]),
    Case("disjoint_with_top",
         f"DisjointObjectProperties({TOP_OP} :R) SubClassOf(:D ObjectSomeValuesFrom(:R owl:Thing)) {declared('C')}",
         ["C", "D"], unsat=["D"]),
    Case("top_domain_and_range", f"ObjectPropertyDomain({TOP_OP} :A) ObjectPropertyRange({TOP_OP} :B) {declared('C')}",
         ["A", "B", "C"], holds=[("C", "A"), ("C", "B"), ("A", "B")]),
    Case("irreflexive_top", f"IrreflexiveObjectProperty({TOP_OP}) {declared('A')}", ["A"], consistent=False),
    Case("top_assertion_says_nothing",
         f"ObjectPropertyAssertion({TOP_OP} :a :b) SubObjectPropertyOf(:R {TOP_OP}) ClassAssertion(:A :a) "
         f"{declared('B')}",
         ["A", "B"], fails=[("A", "B")], types={"a": ["A"], "b": []}),
    # Assertions that the meaning of the two properties makes clash.
    Case("equivalent_to_bottom_asserted",
         f"EquivalentObjectProperties({BOTTOM_OP} :R) ObjectPropertyAssertion(:R :a :b) {declared('A')}", ["A"],
         consistent=False),
    Case("chain_into_bottom_asserted",
         f"SubObjectPropertyOf(ObjectPropertyChain(:R :S) {BOTTOM_OP}) ObjectPropertyAssertion(:R :a :b) "
         f"ObjectPropertyAssertion(:S :b :c) {declared('A')}", ["A"], consistent=False),
    Case("disjoint_with_top_asserted",
         f"DisjointObjectProperties({TOP_OP} :R) ObjectPropertyAssertion(:R :a :b) {declared('A')}", ["A"],
         consistent=False),
    Case("top_forall_asserted_against_a_complement",
         f"ClassAssertion(ObjectAllValuesFrom({TOP_OP} :A) :a) ClassAssertion(ObjectComplementOf(:A) :b)", ["A"],
         consistent=False),
    Case("top_forall_asserted", f"ClassAssertion(ObjectAllValuesFrom({TOP_OP} :A) :a) ClassAssertion(:C :b)",
         ["A", "C"], holds=[("C", "A")], fails=[("A", "C")], types={"a": ["A"], "b": ["A", "C"]}),
    Case("top_at_most_none_asserted",
         f"ClassAssertion(ObjectMaxCardinality(0 {TOP_OP} :B) :a) ClassAssertion(:B :b)", ["B"], consistent=False),
    Case("top_at_least_two_of_one_asserted",
         f"ClassAssertion(ObjectMinCardinality(2 {TOP_OP} ObjectOneOf(:b)) :a) {declared('A')}", ["A"],
         consistent=False),
    # The empty data property has no value; the universal one has every literal.
    Case("bottom_data_assertion", f'DataPropertyAssertion({BOTTOM_DP} :a "1"^^xsd:integer) {declared("A")}', ["A"],
         consistent=False),
    Case("bottom_data_some_asserted", f"ClassAssertion(DataSomeValuesFrom({BOTTOM_DP} xsd:integer) :i) {declared('A')}",
         ["A"], consistent=False),
    Case("bottom_data_some_subclass",
         f'SubClassOf(:A DataSomeValuesFrom({BOTTOM_DP} xsd:integer)) SubClassOf(:B DataHasValue({BOTTOM_DP} "x")) '
         f"SubClassOf(DataAllValuesFrom({BOTTOM_DP} xsd:string) :C) {declared('D')}",
         ["A", "B", "C", "D"], unsat=["A", "B"], holds=[("D", "C")]),
    Case("sub_of_bottom_data",
         f"SubDataPropertyOf(:d {BOTTOM_DP}) SubClassOf(:D DataSomeValuesFrom(:d xsd:integer)) {declared('C')}",
         ["C", "D"], unsat=["D"]),
    Case("not_top_data_some_asserted",
         PREFIX_RDFS + f"ClassAssertion(ObjectComplementOf(DataSomeValuesFrom({TOP_DP} rdfs:Literal)) :i) "
         f"{declared('A')}", ["A"], consistent=False),
    Case("top_data_some_antecedent", f"SubClassOf(DataSomeValuesFrom({TOP_DP} xsd:integer) :B) {declared('C')}",
         ["B", "C"], holds=[("C", "B")]),
    Case("top_data_some_of_empty_range",
         f"SubClassOf(:X DataSomeValuesFrom({TOP_DP} DataIntersectionOf(xsd:integer xsd:string))) {declared('Y')}",
         ["X", "Y"], unsat=["X"]),
    Case("top_data_counts_that_must_hold",
         f'SubClassOf(:X DataMinCardinality(2 {TOP_DP} xsd:integer)) '
         f'SubClassOf(:Y DataSomeValuesFrom({TOP_DP} DatatypeRestriction(xsd:integer xsd:minInclusive "5"^^xsd:integer))) '
         f"ClassAssertion(:X :x) {declared('Z')}",
         ["X", "Y", "Z"], fails=[("Z", "X"), ("X", "Y")], types={"x": ["X"]}),
    Case("top_data_forall", f"SubClassOf(:A DataAllValuesFrom({TOP_DP} xsd:integer)) {declared('B')}",
         ["A", "B"], unsat=["A"]),
    Case("not_top_data_has_value", f'ClassAssertion(ObjectComplementOf(DataHasValue({TOP_DP} "x")) :a) {declared("A")}',
         ["A"], consistent=False),
    Case("negative_top_data_assertion", f'NegativeDataPropertyAssertion({TOP_DP} :a "x") {declared("A")}', ["A"],
         consistent=False),
    Case("top_data_range", f"DataPropertyRange({TOP_DP} xsd:integer) Declaration(NamedIndividual(:a)) "
         f"{declared('A')}", ["A"], consistent=False),
    Case("functional_top_data", f"FunctionalDataProperty({TOP_DP}) {declared('A')}", ["A"], consistent=False),
]


def write(tmp_path, case):
    path = tmp_path / f"{case.name}.ofn"
    body = case.axioms
    text = document(body)
    if body.startswith("Prefix("):
        # Extra prefixes go before the ontology.
        prefix, _, rest = body.partition("\n")
        text = prefix + "\n" + document(rest)
    path.write_text(text, encoding="utf-8")
    return str(path)


def check_realize(path, case, ns):
    if not case.consistent:
        with pytest.raises(kelmon.KelmonError, match="^" + INCONSISTENT + "$"):
            kelmon.realize(path)
        return
    if case.types is None:
        return
    with complete_answers():
        realized = kelmon.realize(path)
    assert set(realized) == {ns + i for i in case.types}
    for individual, types in case.types.items():
        for c in case.classes:
            assert kelmon.is_instance_of(path, ns + c, ns + individual) is (c in types), (individual, c)


CHECKS = {**CLASS_CHECKS, "realize": check_realize}

# Answers known to be wrong, with the fault behind them; each fails once it
# comes right (strict), so that its entry goes.
KNOWN_WRONG: dict[tuple[str, str], str] = {}


def answer_params():
    for case in CASES:
        for name in CHECKS:
            reason = KNOWN_WRONG.get((case.name, name))
            marks = [pytest.mark.xfail(strict=True, reason=reason)] if reason else []
            yield pytest.param(case, name, id=f"{case.name}-{name}", marks=marks)


@pytest.mark.parametrize("case,check", answer_params())
def test_answer(tmp_path, case, check):
    CHECKS[check](write(tmp_path, case), case, X)


RDF_CASES = [
    ("bottom_some_asserted.rdf", False),
    ("not_top_some_asserted.rdf", False),
    ("bottom_data_assertion.rdf", False),
    ("not_top_data_some_asserted.rdf", False),
    ("top_some_and_forall.rdf", True),
]


@pytest.mark.parametrize("name,consistent", RDF_CASES, ids=[n for n, _ in RDF_CASES])
def test_rdf_xml_consistency(name, consistent):
    with complete_answers():
        assert kelmon.is_consistent(os.path.join(DATA, name)) is consistent


def test_rdf_xml_universal_antecedent_reaches_every_class():
    result = kelmon.classify(os.path.join(DATA, "top_some_and_forall.rdf"), per_pair_timeout_ms=0, global_deadline_ms=0)
    assert result.complete
    assert result.is_subclass(X + "C", X + "B")
    assert not result.is_subclass(X + "B", X + "C")


# What the engines cannot express is dropped and said so, never ignored.
DROPPED_CASES = [
    ("above_top", f"SubObjectPropertyOf({TOP_OP} :R) SubClassOf(:A ObjectSomeValuesFrom(:R :B))",
     "SubObjectPropertyOf: unsupported axiom (a property above owl:topObjectProperty)"),
    ("equivalent_to_top", f"EquivalentObjectProperties({TOP_OP} :R) SubClassOf(:A ObjectSomeValuesFrom(:R :B))",
     "EquivalentObjectProperties: unsupported axiom (a property equivalent to owl:topObjectProperty)"),
    ("functional_top", f"FunctionalObjectProperty({TOP_OP}) {declared('A', 'B')}",
     "Other: unsupported axiom (a functional owl:topObjectProperty)"),
    ("top_at_most_one", f"SubClassOf(:A ObjectMaxCardinality(1 {TOP_OP} :B))",
     "SubClassOf: unsupported concept (a restriction over a universal property)"),
    ("top_at_least_two_assumed", f"SubClassOf(ObjectMinCardinality(2 {TOP_OP} :B) :A)",
     "SubClassOf: unsupported concept (a restriction over a universal property)"),
    ("top_data_range_assumed",
     f'SubClassOf(DataSomeValuesFrom({TOP_DP} DatatypeRestriction(xsd:integer xsd:minInclusive "5"^^xsd:integer)) :A) '
     f"{declared('B')}",
     "SubClassOf: unsupported concept (a restriction over a universal property)"),
]


@pytest.mark.parametrize("name,axioms,reason", DROPPED_CASES, ids=[c[0] for c in DROPPED_CASES])
def test_out_of_reach_axioms_are_dropped_and_flagged(tmp_path, name, axioms, reason):
    path = write(tmp_path, Case(name, axioms, []))
    assert kelmon.dropped_axioms(path) == {reason: 1}
    with pytest.warns(kelmon.IncompleteQueryWarning, match="dropped axioms"):
        assert kelmon.is_consistent(path) is True
    with pytest.warns(kelmon.IncompleteQueryWarning, match="dropped axioms"):
        assert kelmon.is_class_satisfiable(path, X + "A") is True


@pytest.mark.parametrize("name,axioms,reason", DROPPED_CASES, ids=[c[0] for c in DROPPED_CASES])
def test_classification_with_out_of_reach_axioms_is_not_complete(tmp_path, name, axioms, reason):
    path = write(tmp_path, Case(name, axioms, []))
    with pytest.warns(kelmon.IncompleteQueryWarning, match="dropped axioms"):
        assert not kelmon.classify(path, per_pair_timeout_ms=0, global_deadline_ms=0).complete
