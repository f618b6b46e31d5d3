"""One table of small ontologies and the answers of is_consistent, is_subclass_of and
is_class_satisfiable on them, shared by the in-process tests and the runs under switches."""

import os

X = "http://x/"
THING = "http://www.w3.org/2002/07/owl#Thing"
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"

CHAIN_LENGTH = 5000


def document(body):
    return (
        "Prefix(:=<http://x/>)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
        "Prefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\nOntology(<http://x/o>\n" + body + "\n)\n"
    )


def long_chain():
    lines = [f"SubClassOf(:A{i} ObjectSomeValuesFrom(:R :A{i + 1}))" for i in range(1, CHAIN_LENGTH + 1)]
    lines.append("SubClassOf(:X ObjectUnionOf(:Y :Z))")
    return "\n".join(lines)


CASE_SPLIT = "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)"
NOMINAL_MOVE = ("EquivalentClasses(:SR ObjectHasValue(:s :sweet)) ClassAssertion(:SR :a) DifferentIndividuals(:dry :sweet) "
                "EquivalentClasses(:Q ObjectAllValuesFrom(:s ObjectOneOf(:dry)))")
INCONSISTENT_TBOX = "SubClassOf(owl:Thing owl:Nothing)"
LOOP_BACK = (
    "SubClassOf(:S ObjectSomeValuesFrom(:R :S)) SubClassOf(:S ObjectAllValuesFrom(ObjectInverseOf(:R) :D))"
    "SubClassOf(:D ObjectAllValuesFrom(ObjectInverseOf(:R) ObjectUnionOf(:M :N)))"
    "SubClassOf(:M ObjectAllValuesFrom(ObjectInverseOf(:R) owl:Nothing))"
    "SubClassOf(:N ObjectAllValuesFrom(ObjectInverseOf(:R) owl:Nothing))"
)

# Every value of :p lies in 1..3 and :a has one.
DATA_1_TO_3 = (
    "DataPropertyRange(:p DatatypeRestriction(xsd:integer xsd:minInclusive \"1\"^^xsd:integer"
    " xsd:maxInclusive \"3\"^^xsd:integer)) ClassAssertion(DataSomeValuesFrom(:p xsd:integer) :a)"
)



def wide_range_gap(first_allowed):
    """:A needs a :p value in 0..1000 that is neither at most 500 nor at least first_allowed."""
    return (
        "Declaration(Class(:B)) SubClassOf(:A DataSomeValuesFrom(:p DatatypeRestriction(xsd:integer"
        " xsd:minInclusive \"0\"^^xsd:integer xsd:maxInclusive \"1000\"^^xsd:integer)))"
        " SubClassOf(:A DataAllValuesFrom(:p DataComplementOf(DatatypeRestriction(xsd:integer"
        " xsd:maxInclusive \"500\"^^xsd:integer))))"
        " SubClassOf(:A DataAllValuesFrom(:p DataComplementOf(DatatypeRestriction(xsd:integer"
        f" xsd:minInclusive \"{first_allowed}\"^^xsd:integer))))"
    )


def int_against_decimal(lower):
    """:A needs a :p value in 0..10 outside the decimals lower..10.5."""
    return (
        "Declaration(Class(:B)) SubClassOf(:A DataSomeValuesFrom(:p DatatypeRestriction(xsd:integer"
        " xsd:minInclusive \"0\"^^xsd:integer xsd:maxInclusive \"10\"^^xsd:integer)))"
        " SubClassOf(:A DataAllValuesFrom(:p DataComplementOf(DatatypeRestriction(xsd:decimal"
        f" xsd:minInclusive \"{lower}\"^^xsd:decimal xsd:maxInclusive \"10.5\"^^xsd:decimal))))"
    )


# The facts leave a's class open between A and B; K is a alone.
ABOX_CHOICE = (
    "EquivalentClasses(:K ObjectOneOf(:a)) ClassAssertion(ObjectUnionOf(:A :B) :a)"
    " SubClassOf(:A :C) SubClassOf(:B :C) ClassAssertion(:E :e)"
)

# (name, axioms, function, arguments after the path, expected answer or exception class name)
CASES = [
    # A test that closes only through the choice made for a must try the other choice.
    ("abox-choice-open-a", ABOX_CHOICE, "is_subclass_of", ("K", "A"), False),
    ("abox-choice-open-b", ABOX_CHOICE, "is_subclass_of", ("K", "B"), False),
    ("abox-choice-either", ABOX_CHOICE, "is_subclass_of", ("K", "C"), True),
    ("abox-choice-forced-a", ABOX_CHOICE + " ClassAssertion(ObjectComplementOf(:B) :a)", "is_subclass_of", ("K", "A"),
     True),
    ("abox-choice-forced-b", ABOX_CHOICE + " ClassAssertion(ObjectComplementOf(:A) :a)", "is_subclass_of", ("K", "B"),
     True),
    ("abox-choice-none-left",
     ABOX_CHOICE + " ClassAssertion(ObjectComplementOf(:A) :a) ClassAssertion(ObjectComplementOf(:B) :a)",
     "is_consistent", (), False),
    # A value the facts type: A ⊑ C only through what is asserted of a.
    ("fact-typed-value", "SubClassOf(:A ObjectHasValue(:r :a)) ClassAssertion(:B :a) "
     "EquivalentClasses(:C ObjectSomeValuesFrom(:r :B))", "is_subclass_of", ("A", "C"), True),
    ("fact-typed-value-converse", "SubClassOf(:A ObjectHasValue(:r :a)) ClassAssertion(:B :a) "
     "EquivalentClasses(:C ObjectSomeValuesFrom(:r :B))", "is_subclass_of", ("C", "A"), False),
    # Only a can be A, and a is asserted B.
    ("nominal-only-member", "EquivalentClasses(:A ObjectOneOf(:a)) ClassAssertion(:B :a) ClassAssertion(:D :d)",
     "is_subclass_of", ("A", "B"), True),
    ("nominal-only-member-not-d", "EquivalentClasses(:A ObjectOneOf(:a)) ClassAssertion(:B :a) ClassAssertion(:D :d)",
     "is_subclass_of", ("A", "D"), False),
    ("subclass-told", "SubClassOf(:A :B)", "is_subclass_of", ("A", "B"), True),
    ("subclass-converse", "SubClassOf(:A :B)", "is_subclass_of", ("B", "A"), False),
    ("subclass-reflexive", "Declaration(Class(:A))", "is_subclass_of", ("A", "A"), True),
    ("reflexive-unsatisfiable", "SubClassOf(:A owl:Nothing)", "is_subclass_of", ("A", "A"), True),
    ("unknown-sub-first", "SubClassOf(:A :B)", "is_subclass_of", ("P", "Q"), "UnknownClassError:http://x/P"),
    ("unknown-sup", "SubClassOf(:A :B)", "is_subclass_of", ("A", "Q"), "UnknownClassError:http://x/Q"),
    ("individual-is-no-class", "ClassAssertion(:A :a)", "is_class_satisfiable", ("a",), "UnknownClassError:http://x/a"),
    ("case-analysis", CASE_SPLIT, "is_subclass_of", ("A", "D"), True),
    ("case-analysis-not-b", CASE_SPLIT, "is_subclass_of", ("A", "B"), False),
    ("some-all-clash",
     "SubClassOf(:A ObjectSomeValuesFrom(:R :B)) SubClassOf(:A ObjectAllValuesFrom(:R :C)) DisjointClasses(:B :C)",
     "is_class_satisfiable", ("A",), False),
    ("inverse-role",
     "SubClassOf(:A ObjectSomeValuesFrom(:R :B)) SubClassOf(:B ObjectAllValuesFrom(ObjectInverseOf(:R) :C))",
     "is_subclass_of", ("A", "C"), True),
    ("declared-inverse",
     "InverseObjectProperties(:R :S) SubClassOf(:A ObjectSomeValuesFrom(:R :B))"
     "SubClassOf(:B ObjectAllValuesFrom(:S :C))", "is_subclass_of", ("A", "C"), True),
    ("transitivity",
     "TransitiveObjectProperty(:R) SubClassOf(:A ObjectSomeValuesFrom(:R ObjectSomeValuesFrom(:R :B)))"
     "EquivalentClasses(:C ObjectSomeValuesFrom(:R :B))", "is_subclass_of", ("A", "C"), True),
    ("chain-2",
     "SubObjectPropertyOf(ObjectPropertyChain(:R :S) :T)"
     "SubClassOf(:A ObjectSomeValuesFrom(:R ObjectSomeValuesFrom(:S :B))) EquivalentClasses(:C ObjectSomeValuesFrom(:T :B))",
     "is_subclass_of", ("A", "C"), True),
    ("chain-3",
     "SubObjectPropertyOf(ObjectPropertyChain(:R :S :U) :T)"
     "SubClassOf(:A ObjectSomeValuesFrom(:R ObjectSomeValuesFrom(:S ObjectSomeValuesFrom(:U :B))))"
     "EquivalentClasses(:C ObjectSomeValuesFrom(:T :B))", "is_subclass_of", ("A", "C"), True),
    ("functional-two-fillers",
     "FunctionalObjectProperty(:R) SubClassOf(:A ObjectSomeValuesFrom(:R :B))"
     "SubClassOf(:A ObjectSomeValuesFrom(:R :C)) DisjointClasses(:B :C)", "is_class_satisfiable", ("A",), False),
    ("cardinality",
     "SubClassOf(:A ObjectMinCardinality(2 :R :B)) SubClassOf(:A ObjectMaxCardinality(1 :R))",
     "is_class_satisfiable", ("A",), False),
    ("cardinality-fits",
     "SubClassOf(:A ObjectMinCardinality(2 :R :B)) SubClassOf(:A ObjectMaxCardinality(2 :R))",
     "is_class_satisfiable", ("A",), True),
    ("nominal-counting", "SubClassOf(:A ObjectMinCardinality(3 :R ObjectOneOf(:a :b)))",
     "is_class_satisfiable", ("A",), False),
    ("nominal-counting-fits", "SubClassOf(:A ObjectMinCardinality(2 :R ObjectOneOf(:a :b))) DifferentIndividuals(:a :b)",
     "is_class_satisfiable", ("A",), True),
    ("nominal-seeds-abox", "EquivalentClasses(:A ObjectOneOf(:a)) ClassAssertion(:B :a)",
     "is_subclass_of", ("A", "B"), True),
    ("reflexive-role", "ReflexiveObjectProperty(:R) SubClassOf(:A ObjectAllValuesFrom(:R :B))",
     "is_subclass_of", ("A", "B"), True),
    ("irreflexive-role", "IrreflexiveObjectProperty(:R) SubClassOf(:A ObjectHasSelf(:R))",
     "is_class_satisfiable", ("A",), False),
    ("top-below-bottom", INCONSISTENT_TBOX, "is_consistent", (), False),
    ("disjoint-types", "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)", "is_consistent", (), False),
    ("functional-no-unique-names",
     "FunctionalObjectProperty(:R) ObjectPropertyAssertion(:R :a :b) ObjectPropertyAssertion(:R :a :c)",
     "is_consistent", (), True),
    ("functional-different",
     "FunctionalObjectProperty(:R) ObjectPropertyAssertion(:R :a :b) ObjectPropertyAssertion(:R :a :c)"
     "DifferentIndividuals(:b :c)", "is_consistent", (), False),
    ("same-different", "SameIndividual(:a :b) DifferentIndividuals(:a :b)", "is_consistent", (), False),
    ("asymmetric-inverse-assertion",
     "AsymmetricObjectProperty(:R) InverseObjectProperties(:R :S)"
     "ObjectPropertyAssertion(:R :a :b) ObjectPropertyAssertion(:S :a :b)", "is_consistent", (), False),
    ("inverse-range-is-domain",
     "ObjectPropertyRange(ObjectInverseOf(:R) :A) SubClassOf(:C ObjectSomeValuesFrom(:R :D))",
     "is_subclass_of", ("C", "A"), True),
    ("negative-assertion-hierarchy",
     "SubObjectPropertyOf(:S :R) ObjectPropertyAssertion(:S :a :b) NegativeObjectPropertyAssertion(:R :a :b)",
     "is_consistent", (), False),
    # A negative assertion against an edge the role hierarchy turns round.
    ("negative-symmetric-super",
     "SubObjectPropertyOf(:S :R) SymmetricObjectProperty(:R) ObjectPropertyAssertion(:S :a :b)"
     "NegativeObjectPropertyAssertion(:R :b :a)", "is_consistent", (), False),
    ("negative-symmetric-super-same-way",
     "SubObjectPropertyOf(:S :R) SymmetricObjectProperty(:R) ObjectPropertyAssertion(:S :a :b)"
     "NegativeObjectPropertyAssertion(:R :a :b)", "is_consistent", (), False),
    ("negative-self-inverse-super",
     "SubObjectPropertyOf(:S :R) InverseObjectProperties(:R :R) ObjectPropertyAssertion(:S :a :b)"
     "NegativeObjectPropertyAssertion(:R :b :a)", "is_consistent", (), False),
    ("negative-inverse-subrole",
     "SubObjectPropertyOf(ObjectInverseOf(:S) :R) ObjectPropertyAssertion(:S :a :b)"
     "NegativeObjectPropertyAssertion(:R :b :a)", "is_consistent", (), False),
    ("negative-inverse-subrole-symmetric",
     "SubObjectPropertyOf(ObjectInverseOf(:S) :R) SymmetricObjectProperty(:R) ObjectPropertyAssertion(:S :a :b)"
     "NegativeObjectPropertyAssertion(:R :a :b)", "is_consistent", (), False),
    ("negative-equivalent-symmetric",
     "EquivalentObjectProperties(:S :R) SymmetricObjectProperty(:R) ObjectPropertyAssertion(:S :a :b)"
     "NegativeObjectPropertyAssertion(:S :b :a)", "is_consistent", (), False),
    ("negative-symmetric-middle",
     "SubObjectPropertyOf(:S :T) SubObjectPropertyOf(:T :R) SymmetricObjectProperty(:T)"
     "ObjectPropertyAssertion(:S :a :b) NegativeObjectPropertyAssertion(:R :b :a)", "is_consistent", (), False),
    ("negative-symmetric-top-of-chain",
     "SubObjectPropertyOf(:S :T) SubObjectPropertyOf(:T :R) SymmetricObjectProperty(:R)"
     "ObjectPropertyAssertion(:S :a :b) NegativeObjectPropertyAssertion(:R :b :a)", "is_consistent", (), False),
    ("negative-symmetric-super-control",
     "SubObjectPropertyOf(:S :R) SymmetricObjectProperty(:R) ObjectPropertyAssertion(:S :a :b)"
     "NegativeObjectPropertyAssertion(:S :b :a)", "is_consistent", (), True),
    ("negative-symmetric-sub-control",
     "SubObjectPropertyOf(:R :S) SymmetricObjectProperty(:R) ObjectPropertyAssertion(:S :a :b)"
     "NegativeObjectPropertyAssertion(:R :b :a)", "is_consistent", (), True),
    ("man-woman",
     "SubClassOf(:Man :Person) SubClassOf(:Woman :Person) DisjointClasses(:Man :Woman)"
     "ClassAssertion(:Man :john) ClassAssertion(:Woman :mary) ObjectPropertyAssertion(:married :john :mary)",
     "is_consistent", (), True),
    ("asserted-into-bottom", "SubClassOf(:A owl:Nothing) ClassAssertion(:A :a)", "is_consistent", (), False),
    ("functional-data-two-values",
     "FunctionalDataProperty(:d) DataPropertyAssertion(:d :a \"1\"^^xsd:integer)"
     "DataPropertyAssertion(:d :a \"2\"^^xsd:integer)", "is_consistent", (), False),
    # The knowledge bases the wedge once called consistent.
    ("mend-irreflexive-self", "IrreflexiveObjectProperty(:R) ClassAssertion(ObjectHasSelf(:R) :a)",
     "is_consistent", (), False),
    ("mend-has-value-negated", "ClassAssertion(ObjectHasValue(:R :b) :a) NegativeObjectPropertyAssertion(:R :a :b)",
     "is_consistent", (), False),
    ("mend-transitive-negated",
     "TransitiveObjectProperty(:R) ObjectPropertyAssertion(:R :a :b) ObjectPropertyAssertion(:R :b :c)"
     "NegativeObjectPropertyAssertion(:R :a :c)", "is_consistent", (), False),
    ("mend-symmetric-asymmetric",
     "SymmetricObjectProperty(:R) AsymmetricObjectProperty(:R) ObjectPropertyAssertion(:R :a :b)",
     "is_consistent", (), False),
    ("mend-subrole-irreflexive",
     "SubObjectPropertyOf(:S :R) IrreflexiveObjectProperty(:R) ObjectPropertyAssertion(:S :a :a)",
     "is_consistent", (), False),
    ("mend-asymmetric-loop", "AsymmetricObjectProperty(:R) ObjectPropertyAssertion(:R :a :a)",
     "is_consistent", (), False),
    ("mend-inverse-subrole-at-most",
     "InverseObjectProperties(:Q :S) SubObjectPropertyOf(:S :R)"
     "ClassAssertion(ObjectIntersectionOf(ObjectComplementOf(:P) ObjectMaxCardinality(1 :R)"
     " ObjectSomeValuesFrom(:R ObjectAllValuesFrom(:Q :P)) ObjectSomeValuesFrom(:S :P)) :a)",
     "is_consistent", (), False),
    ("inverse-into-named-role",
     "SubObjectPropertyOf(ObjectInverseOf(:Q) :R) SubClassOf(:A ObjectSomeValuesFrom(ObjectInverseOf(:Q) :B))"
     "EquivalentClasses(:C ObjectSomeValuesFrom(:R :B))", "is_subclass_of", ("A", "C"), True),
    # owl:Thing and owl:Nothing by IRI.
    ("at-most-zero-after-a-choice",
     "EquivalentClasses(:C ObjectSomeValuesFrom(:R :B)) EquivalentClasses(:C DataMinCardinality(1 :p))"
     "EquivalentClasses(:A DataExactCardinality(0 :p)) ClassAssertion(:A :a)", "is_consistent", (), True),
    ("string-value-in-integer-range",
     "DataPropertyRange(:p xsd:integer) ClassAssertion(DataHasValue(:p \"x\") :a)", "is_consistent", (), False),
    ("date-value-in-decimal-range",
     "DataPropertyRange(:p xsd:decimal) DataPropertyAssertion(:p :a \"2020-01-01\"^^xsd:date)", "is_consistent", (),
     False),
    ("data-complement-leaves-no-value",
     "SubClassOf(:A DataAllValuesFrom(:p DataOneOf(\"3\"^^xsd:integer \"4\"^^xsd:integer)))"
     "SubClassOf(:A DataAllValuesFrom(:p DataOneOf(\"2\"^^xsd:integer \"3\"^^xsd:integer)))"
     "SubClassOf(:A DataSomeValuesFrom(:p DataComplementOf(DataOneOf(\"3\"^^xsd:integer))))",
     "is_class_satisfiable", ("A",), False),
    ("disjoint-data-roles-one-value",
     "DisjointDataProperties(:p :q) DataPropertyAssertion(:p :a \"10\"^^xsd:integer)"
     "ClassAssertion(DataSomeValuesFrom(:q DatatypeRestriction(xsd:integer xsd:minInclusive \"10\"^^xsd:integer"
     " xsd:maxInclusive \"10\"^^xsd:integer)) :a)", "is_consistent", (), False),
    # Values excluded from what several keys leave (integer subtypes, decimals equal to integers).
    ("int-ranges-meet-in-excluded-zero",
     "DataPropertyRange(:p xsd:nonNegativeInteger) ClassAssertion(DataSomeValuesFrom(:p xsd:nonPositiveInteger) :a)"
     "NegativeDataPropertyAssertion(:p :a \"0\"^^xsd:integer)", "is_consistent", (), False),
    ("int-ranges-meet-in-allowed-zero",
     "DataPropertyRange(:p xsd:nonNegativeInteger) ClassAssertion(DataSomeValuesFrom(:p xsd:nonPositiveInteger) :a)"
     "NegativeDataPropertyAssertion(:p :a \"1\"^^xsd:integer)", "is_consistent", (), True),
    ("int-range-all-values-excluded",
     DATA_1_TO_3 + "NegativeDataPropertyAssertion(:p :a \"1\"^^xsd:integer)"
     "NegativeDataPropertyAssertion(:p :a \"2\"^^xsd:integer) NegativeDataPropertyAssertion(:p :a \"3\"^^xsd:integer)",
     "is_consistent", (), False),
    ("int-range-one-value-left",
     DATA_1_TO_3 + "NegativeDataPropertyAssertion(:p :a \"1\"^^xsd:integer)"
     "NegativeDataPropertyAssertion(:p :a \"2\"^^xsd:integer)", "is_consistent", (), True),
    ("xsd-int-literal-is-the-integer",
     "DataPropertyAssertion(:p :a \"0\"^^xsd:int) NegativeDataPropertyAssertion(:p :a \"0\"^^xsd:integer)",
     "is_consistent", (), False),
    ("xsd-int-literal-other-integer",
     "DataPropertyAssertion(:p :a \"0\"^^xsd:int) NegativeDataPropertyAssertion(:p :a \"1\"^^xsd:integer)",
     "is_consistent", (), True),
    ("xsd-byte-literal-in-one-of",
     "DataPropertyRange(:p DataOneOf(\"7\"^^xsd:byte)) DataPropertyAssertion(:p :a \"8\"^^xsd:short)",
     "is_consistent", (), False),
    ("decimal-equals-integer",
     "DataPropertyAssertion(:p :a \"1\"^^xsd:integer) NegativeDataPropertyAssertion(:p :a \"1.0\"^^xsd:decimal)",
     "is_consistent", (), False),
    ("decimal-differs-from-integer",
     "DataPropertyAssertion(:p :a \"1\"^^xsd:integer) NegativeDataPropertyAssertion(:p :a \"1.5\"^^xsd:decimal)",
     "is_consistent", (), True),
    # Three keys on one value, or integer against decimal keys: a model of the
    # clauses counts only when its value nodes have values.
    ("three-keys-no-value", wide_range_gap(501), "is_class_satisfiable", ("A",), False),
    ("three-keys-no-value-below-all", wide_range_gap(501), "is_subclass_of", ("A", "B"), True),
    ("three-keys-no-value-kb", wide_range_gap(501) + " ClassAssertion(:A :a)", "is_consistent", (), False),
    ("three-keys-one-value", wide_range_gap(502), "is_class_satisfiable", ("A",), True),
    ("three-keys-one-value-not-below", wide_range_gap(502), "is_subclass_of", ("A", "B"), False),
    ("three-keys-one-value-kb", wide_range_gap(502) + " ClassAssertion(:A :a)", "is_consistent", (), True),
    ("int-inside-decimal-range", int_against_decimal("-0.5"), "is_class_satisfiable", ("A",), False),
    ("int-below-decimal-range", int_against_decimal("0.5"), "is_class_satisfiable", ("A",), True),
    ("int-below-decimal-range-not-below", int_against_decimal("0.5"), "is_subclass_of", ("A", "B"), False),
    # Values reached through a data role are reached through its super-roles.
    ("data-sub-role-against-super-max",
     "SubDataPropertyOf(:dp :dq) SubClassOf(:A DataMinCardinality(2 :dp xsd:integer))"
     " SubClassOf(:A DataMaxCardinality(1 :dq xsd:integer))", "is_class_satisfiable", ("A",), False),
    ("data-sub-role-against-functional-super",
     "SubDataPropertyOf(:dp :dq) FunctionalDataProperty(:dq) SubClassOf(:A DataMinCardinality(2 :dp xsd:integer))"
     " ClassAssertion(:A :a)", "is_consistent", (), False),
    ("data-sub-role-against-super-range",
     "SubDataPropertyOf(:dp :dq) SubClassOf(:A DataMinCardinality(3 :dp DatatypeRestriction(xsd:integer"
     " xsd:minInclusive \"0\"^^xsd:integer xsd:maxInclusive \"10\"^^xsd:integer)))"
     " SubClassOf(:A DataAllValuesFrom(:dq DatatypeRestriction(xsd:integer xsd:minInclusive \"0\"^^xsd:integer"
     " xsd:maxInclusive \"1\"^^xsd:integer)))", "is_class_satisfiable", ("A",), False),
    ("data-sub-role-fits-super-range",
     "SubDataPropertyOf(:dp :dq) SubClassOf(:A DataMinCardinality(2 :dp DatatypeRestriction(xsd:integer"
     " xsd:minInclusive \"0\"^^xsd:integer xsd:maxInclusive \"10\"^^xsd:integer)))"
     " SubClassOf(:A DataAllValuesFrom(:dq DatatypeRestriction(xsd:integer xsd:minInclusive \"0\"^^xsd:integer"
     " xsd:maxInclusive \"1\"^^xsd:integer)))", "is_class_satisfiable", ("A",), True),
    ("data-super-role-range-binds-sub-role-values",
     "SubDataPropertyOf(:dp :dq) DataPropertyRange(:dq DatatypeRestriction(xsd:integer xsd:minInclusive"
     " \"0\"^^xsd:integer xsd:maxInclusive \"1\"^^xsd:integer)) SubClassOf(:A DataMinCardinality(3 :dp xsd:integer))",
     "is_class_satisfiable", ("A",), False),
    ("disjoint-data-super-roles-one-value",
     "SubDataPropertyOf(:dp :dq) DisjointDataProperties(:dq :dr) DataPropertyAssertion(:dp :a \"5\"^^xsd:integer)"
     " DataPropertyAssertion(:dr :a \"5\"^^xsd:integer)", "is_consistent", (), False),
    ("disjoint-data-super-roles-two-values",
     "SubDataPropertyOf(:dp :dq) DisjointDataProperties(:dq :dr) DataPropertyAssertion(:dp :a \"5\"^^xsd:integer)"
     " DataPropertyAssertion(:dr :a \"6\"^^xsd:integer)", "is_consistent", (), True),
    ("thing-above-all", "Declaration(Class(:A))", "is_subclass_of", ("A", THING), True),
    ("nothing-below-all", "Declaration(Class(:A))", "is_subclass_of", (NOTHING, "A"), True),
    ("thing-not-below-a", "Declaration(Class(:A))", "is_subclass_of", (THING, "A"), False),
    ("thing-below-told-top", "SubClassOf(owl:Thing :A)", "is_subclass_of", (THING, "A"), True),
    ("a-below-nothing", "SubClassOf(:A ObjectIntersectionOf(:B ObjectComplementOf(:B)))",
     "is_subclass_of", ("A", NOTHING), True),
    ("nothing-unsatisfiable", "Declaration(Class(:A))", "is_class_satisfiable", (NOTHING,), False),
    ("thing-satisfiable", "Declaration(Class(:A))", "is_class_satisfiable", (THING,), True),
    ("thing-unsatisfiable-when-inconsistent", "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)",
     "is_class_satisfiable", (THING,), False),
    ("long-chain-satisfiable", long_chain(), "is_class_satisfiable", ("A1",), True),
    ("long-chain-not-subsumed", long_chain(), "is_subclass_of", ("A1", "X"), False),
    ("loop-back-unsatisfiable", LOOP_BACK, "is_class_satisfiable", ("S",), False),
    ("loop-back-d-satisfiable", LOOP_BACK, "is_class_satisfiable", ("D",), True),
    # A node with two nominals moves into the first one's node under a choice; the
    # second merge, which clashes (dry ≠ sweet), rests on that choice too. Read as
    # resting on nothing, the clash closed every branch (wine: WineBody ⊑ ∀hasSugar.{Dry}).
    ("nominal-merge-after-a-move-consistent", NOMINAL_MOVE, "is_consistent", (), True),
    ("nominal-merge-after-a-move-not-subsumed", NOMINAL_MOVE + " EquivalentClasses(:B ObjectOneOf(:full :light))",
     "is_subclass_of", ("B", "Q"), False),
    ("nominal-merge-after-a-move-satisfiable", NOMINAL_MOVE, "is_class_satisfiable", ("Q",), True),
]


def full_iri(name):
    return name if "://" in name else X + name


def write_documents(directory):
    """Writes each case's document; returns name -> path."""
    paths = {}
    for name, axioms, *_ in CASES:
        path = os.path.join(directory, name + ".ofn")
        with open(path, "w", encoding="utf-8") as f:
            f.write(document(axioms))
        paths[name] = path
    return paths


def run_case(native, path, function, args):
    """The answer, or "ErrorClass:message" for an exception."""
    try:
        return getattr(native, function)(path, *map(full_iri, args))
    except Exception as e:  # noqa: BLE001 - the class and message are the answer
        return f"{type(e).__name__}:{e}"
