"""Subsumptions that follow a transitive role through existentials, and those that do
not: saturation alone, full classification and realization must all agree."""

import pytest

import kelmon

X = "http://x/"
OWL = "http://www.w3.org/2002/07/owl#"


def ofn(axioms):
    return f"Prefix(:=<{X}>) Prefix(owl:=<{OWL}>) Ontology(<{X}o> {axioms})".encode()


PATH = "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B ObjectSomeValuesFrom(:r :C)) "

CASES = [
    ("two_steps", "TransitiveObjectProperty(:r) " + PATH + "SubClassOf(ObjectSomeValuesFrom(:r :C) :D)",
     {("A", "D"): True, ("B", "D"): True, ("C", "D"): False}),
    ("not_transitive", PATH + "SubClassOf(ObjectSomeValuesFrom(:r :C) :D)", {("A", "D"): False, ("B", "D"): True}),
    ("three_steps", "TransitiveObjectProperty(:r) " + PATH + "SubClassOf(:C ObjectSomeValuesFrom(:r :E)) "
     "SubClassOf(ObjectSomeValuesFrom(:r :E) :D)", {("A", "D"): True, ("B", "D"): True, ("C", "D"): True}),
    # The filler is reached through a subclass of the class on the left.
    ("filler_below", "TransitiveObjectProperty(:r) " + PATH + "SubClassOf(:C :F) "
     "SubClassOf(ObjectSomeValuesFrom(:r :F) :D)", {("A", "D"): True}),
    # Steps over a sub-role are steps over the transitive role.
    ("sub_role_steps", "TransitiveObjectProperty(:r) SubObjectPropertyOf(:q :r) "
     "SubClassOf(:A ObjectSomeValuesFrom(:q :B)) SubClassOf(:B ObjectSomeValuesFrom(:q :C)) "
     "SubClassOf(ObjectSomeValuesFrom(:r :C) :D)", {("A", "D"): True}),
    # The existential on the left is over a super-role that is not transitive itself.
    ("super_role_on_the_left", "TransitiveObjectProperty(:r) SubObjectPropertyOf(:r :s) " + PATH +
     "SubClassOf(ObjectSomeValuesFrom(:s :C) :D)", {("A", "D"): True}),
    # r-steps do not make a step over a sub-role.
    ("sub_role_on_the_left", "TransitiveObjectProperty(:r) SubObjectPropertyOf(:q :r) " + PATH +
     "SubClassOf(ObjectSomeValuesFrom(:q :C) :D)", {("A", "D"): False}),
    ("defined_class", "TransitiveObjectProperty(:r) " + PATH +
     "EquivalentClasses(:D ObjectSomeValuesFrom(:r :C))", {("A", "D"): True, ("D", "A"): False}),
    # A chain that starts with the transitive role needs the composed r-steps.
    ("chain_over_the_transitive_role", "TransitiveObjectProperty(:r) SubObjectPropertyOf(ObjectPropertyChain(:r :t) :u) "
     + PATH + "SubClassOf(:C ObjectSomeValuesFrom(:t :E)) SubClassOf(ObjectSomeValuesFrom(:u :E) :D)",
     {("A", "D"): True, ("B", "D"): True}),
    ("conjunction_on_the_left", "TransitiveObjectProperty(:r) " + PATH + "SubClassOf(:A :G) "
     "SubClassOf(ObjectIntersectionOf(:G ObjectSomeValuesFrom(:r :C)) :D)", {("A", "D"): True, ("B", "D"): False}),
    ("unsatisfiable_far_filler", "TransitiveObjectProperty(:r) " + PATH + "SubClassOf(:C owl:Nothing)",
     {("A", "D"): True}),
]


@pytest.mark.parametrize("saturation_only", [True, False], ids=["saturation", "full"])
@pytest.mark.parametrize("axioms, expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_subsumption_through_a_transitive_role(axioms, expected, saturation_only):
    c = kelmon.classify_bytes(ofn(axioms + " Declaration(Class(:D))"), format="ofn", per_pair_timeout_ms=0,
                              global_deadline_ms=0, saturation_only=saturation_only)
    assert c.complete
    assert {pair: c.is_subclass(X + pair[0], X + pair[1]) for pair in expected} == expected


def test_realize_follows_transitive_assertions(tmp_path):
    path = tmp_path / "o.ofn"
    path.write_bytes(ofn("TransitiveObjectProperty(:r) SubClassOf(ObjectSomeValuesFrom(:r :C) :D) "
                         "ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :b :c) "
                         "ObjectPropertyAssertion(:r :d :a) ClassAssertion(:C :c) Declaration(NamedIndividual(:e)) "
                         "ObjectPropertyAssertion(:r :c :e)"))
    types = kelmon.realize(str(path))
    assert {k.removeprefix(X): sorted(t.removeprefix(X) for t in v) for k, v in types.items()} == {
        "a": ["D"], "b": ["D"], "c": ["C"], "d": ["D"], "e": []}
