"""Counting over object properties that are not simple (transitive, implied by a chain,
or above such a property) lies outside OWL 2 DL: no procedure decides every such
ontology. The engines still read those axioms, but each is reported among the
dropped axioms, so that no answer resting on it is claimed complete."""

import os

import pytest

import kelmon
from answer_checks import quiet

REPORT = "number restriction on an object property that is not simple: kept, but outside OWL 2 DL"
DATA = os.path.join(os.path.dirname(__file__), "data", "non_simple")

# (case, document body, how many axioms count over a property that is not simple)
CASES = [
    ("at-most-on-transitive", "TransitiveObjectProperty(:t) SubClassOf(:A ObjectMaxCardinality(1 :t :B))", 1),
    ("exact-on-chain-target", "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :u)"
     "SubClassOf(:A ObjectExactCardinality(2 :u :B))", 1),
    ("functional-transitive", "TransitiveObjectProperty(:t) FunctionalObjectProperty(:t)", 1),
    ("inverse-functional-transitive", "TransitiveObjectProperty(:t) InverseFunctionalObjectProperty(:t)", 1),
    ("functional-inverse-of-transitive",
     "TransitiveObjectProperty(:t) InverseObjectProperties(:t :ti) FunctionalObjectProperty(:ti)", 1),
    ("at-most-above-transitive", "TransitiveObjectProperty(:t) SubObjectPropertyOf(:t :u)"
     "SubClassOf(:A ObjectMaxCardinality(1 :u))", 1),
    ("at-least-two-as-subclass", "TransitiveObjectProperty(:t) SubClassOf(ObjectMinCardinality(2 :t) :A)", 1),
    ("at-most-over-inverse", "TransitiveObjectProperty(:t) ClassAssertion(ObjectMaxCardinality(1 ObjectInverseOf(:t)) :a)",
     1),
    ("two-axioms", "TransitiveObjectProperty(:t) SubClassOf(:A ObjectMaxCardinality(1 :t))"
     "EquivalentClasses(:B ObjectIntersectionOf(:C ObjectMaxCardinality(2 :t :D)))", 2),
    # Simple properties: nothing to report.
    ("at-most-on-simple-beside-transitive", "TransitiveObjectProperty(:t) SubClassOf(:A ObjectMaxCardinality(1 :r))",
     0),
    ("at-most-below-transitive", "TransitiveObjectProperty(:t) SubObjectPropertyOf(:u :t)"
     "SubClassOf(:A ObjectMaxCardinality(1 :u)) FunctionalObjectProperty(:u)", 0),
    ("existential-and-universal-on-transitive", "TransitiveObjectProperty(:t) SubClassOf(:A ObjectMinCardinality(1 :t))"
     "SubClassOf(:A ObjectAllValuesFrom(:t :B)) SubClassOf(:A ObjectMaxCardinality(0 :t :C))", 0),
    ("chain-link-is-simple", "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :u)"
     "SubClassOf(:A ObjectMaxCardinality(1 :r))", 0),
]


@pytest.mark.parametrize("body, count", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_counts_on_non_simple_properties_are_reported(write_document, body, count):
    dropped = kelmon.dropped_axioms(write_document(body))
    assert dropped.get(REPORT, 0) == count


# A's one t-successor must be its own t-successor and a B, so C (an A with a t-successor
# outside B) is unsatisfiable. A clash found stands (every rule that found it is sound);
# "satisfiable" is what a count the engines get wrong would say, so that answer warns.
# The axioms still take part. (The peer reasoner takes the document without a word and
# calls C satisfiable.)
def test_an_answer_over_such_a_count_warns_but_keeps_the_axiom():
    path = os.path.join(DATA, "at_most_on_transitive.ofn")
    answer, warned = quiet(kelmon.is_class_satisfiable, path, "http://x/A")
    assert answer is True
    assert len(warned) == 1 and "dropped" in warned[0]
    assert quiet(kelmon.is_class_satisfiable, path, "http://x/C") == (False, [])
    c, warned = quiet(kelmon.classify, path)
    assert warned and not c.complete
    assert c.unsatisfiable == ["http://x/C"]
