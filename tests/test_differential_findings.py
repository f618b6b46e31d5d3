"""Shrunk documents from differential runs, each with its right answer, asked through every
function that can show it."""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data", "differential")
NS = "http://ex.org/g#"
THING = "http://www.w3.org/2002/07/owl#Thing"
UNBOUNDED = {"per_pair_timeout_ms": 0, "global_deadline_ms": 0}


def path_of(name):
    return os.path.join(DATA, name)


# file, the classes equivalent to owl:Thing (of A and B)
TOP_CASES = [
    ("top-equivalent-told.ofn", {"A"}),
    ("top-equivalent-complement.ofn", {"A"}),
    ("top-equivalent-existential.ofn", {"A"}),
    ("top-equivalent-nominal.ofn", {"A"}),
    ("above-all-not-top.ofn", set()),
]


@pytest.mark.parametrize("name, top", TOP_CASES)
def test_classes_equivalent_to_thing(name, top):
    path = path_of(name)
    c = kelmon.classify(path, **UNBOUNDED)
    assert c.complete and not c.inconsistent
    classes = [x[len(NS):] for x in c.classes]
    for x in classes:
        assert c.is_subclass(THING, NS + x) == (x in top), x
        assert kelmon.is_subclass_of(path, THING, NS + x) == (x in top), x
        # A class equivalent to owl:Thing is above every class.
        if x in top:
            assert all(c.is_subclass(NS + y, NS + x) for y in classes)


@pytest.mark.parametrize("name", ["no-class-thing-disjoint.ofn", "no-class-thing-disjoint-role.ofn"])
def test_inconsistent_without_named_classes(name):
    # owl:Thing disjoint with itself: no interpretation, even with no class to test.
    path = path_of(name)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert kelmon.is_consistent(path) is False
    c = kelmon.classify(path, **UNBOUNDED)
    assert c.inconsistent
    assert kelmon.classify(path).inconsistent


# file, (sub, sup) pairs entailed, (sub, sup) pairs not entailed: disjoint unions whose parts
# are not all class names.
DISJOINT_UNION_CASES = [
    ("disjoint-union-thing-part.ofn", [("B", "C"), ("C", "B"), ("owl:Thing", "C")], []),
    ("disjoint-union-complement-part.ofn", [("B", "C"), ("C", "B"), ("owl:Thing", "C")], []),
    ("disjoint-union-nothing-part.ofn", [("C", "A"), ("A", "C")], [("owl:Thing", "A")]),
]


def iri(name):
    return THING if name == "owl:Thing" else NS + name


@pytest.mark.parametrize("name, entailed, not_entailed", DISJOINT_UNION_CASES)
def test_disjoint_union_with_complex_parts(name, entailed, not_entailed):
    path = path_of(name)
    for c in (kelmon.classify(path, **UNBOUNDED), kelmon.classify(path)):
        assert c.complete
        for sub, sup in entailed:
            assert c.is_subclass(iri(sub), iri(sup)), (sub, sup)
        for sub, sup in not_entailed:
            assert not c.is_subclass(iri(sub), iri(sup)), (sub, sup)
    for sub, sup in entailed:
        assert kelmon.is_subclass_of(path, iri(sub), iri(sup))
    for sub, sup in not_entailed:
        assert not kelmon.is_subclass_of(path, iri(sub), iri(sup))


NOTHING = "http://www.w3.org/2002/07/owl#Nothing"

# file, consistent, unsatisfiable classes, entailed (sub, sup), not entailed (sub, sup),
# entailed (individual, class): each asked through every function that answers it.
ANSWER_CASES = [
    # A property below owl:topObjectProperty (which says nothing) must leave the other
    # axioms whole: lists of classes and properties were once emptied.
    ("toprole-duplicate-disjoint.ofn", False, [], [], [], []),
    ("toprole-duplicate-disjoint-tbox.ofn", True, ["A"], [], [("B", "A")], []),
    ("toprole-equivalent-classes.ofn", True, [], [("B", "A"), ("A", "B")], [], [("a", "A")]),
    ("toprole-disjoint-properties.ofn", False, [], [], [], []),
    # D is empty and the complement of A, so A holds everywhere.
    ("complement-of-empty-class.ofn", True, ["D"], [("B", "A"), ("owl:Thing", "A")], [("A", "B")], []),
    # Data values are not elements: owl:Thing ⊑ {a} leaves a any number of values.
    ("data-values-beside-one-element.ofn", True, [], [], [("A", "B")], []),
    ("data-values-beside-one-element-abox.ofn", True, [], [], [], []),
    # Without data values the same axioms make every element a: b and c cannot differ.
    ("inverse-functional-one-element.ofn", False, [], [], [], []),
    # An at-least over data values has one value at least, so the property's domain
    # holds and an all-values or at-most over it must admit one: asserted, under a
    # union, and as the complement of an at-most.
    ("data-min-domain-abox.ofn", True, [], [], [("owl:Thing", "A")], [("a", "A")]),
    ("data-min-domain-tbox.ofn", True, ["B", "E"], [("C", "A")], [("A", "C")], []),
    ("data-min-domain-inconsistent.ofn", False, [], [], [], []),
    # Integers are decimals: a count over decimals meets integer values, and the
    # decimal -1 is an integer; 1 and 1.0 are one value.
    ("data-decimal-count-integer-value.ofn", True, [], [], [("owl:Thing", "B")], [("a", "B")]),
    ("data-decimal-count-integers.ofn", True, ["A"], [("E", "D"), ("G", "F"), ("C", "D")], [("C", "F")], []),
    # Only a has a value of the functional u (its domain is {a}), and that value is 5:
    # nothing has the value "b", so C (no value "b") holds everywhere.
    ("data-functional-nominal-domain-top.ofn", True, [], [("owl:Thing", "C")], [], [("a", "C")]),
    # The decimal 2 is an integer: with the integer 5 that is two integer values.
    ("data-count-integer-in-decimal-range.ofn", True, ["C"], [], [], []),
    # No number compares with NaN, so a range bounded by NaN is empty: every element takes
    # the other side of the union, a p-successor, and so lies in B, disjoint from E.
    ("data-nan-bound-empty.ofn", True, ["E", "G"], [("owl:Thing", "B")], [], [("a", "B")]),
    # -0 and +0 are two values that compare equal: [-0, -0] holds both, so two values fit
    # and three do not; a one-of of -0 alone holds one.
    ("data-signed-zero-range-count.ofn", True, ["F", "H"], [], [("owl:Thing", "G"), ("G", "F")], [("a", "G")]),
    # The top data property relates every element to every value: its domain holds
    # everywhere. With domain {a} there is one element, a, so p(a, a) from A clashes.
    ("topdata-domain-nominal.ofn", True, ["A", "F"], [], [("owl:Thing", "C")], []),
    ("topdata-domain-class.ofn", True, [], [("owl:Thing", "C"), ("A", "D"), ("owl:Thing", "D")], [("C", "A")],
     [("b", "C"), ("b", "D")]),
    # Exactly zero successors in owl:Nothing holds of every element.
    ("exact-zero-of-nothing.ofn", True, [], [("owl:Thing", "D"), ("E", "D")], [("D", "E")], [("b", "D")]),
    # b is a p-predecessor of every element; an E needs an r-predecessor, and F counts
    # exactly two r-successors in E. Every class has a model (the search once grew
    # its graph without end); F ⊑ D, and A, D and E stay apart.
    (
        "exact-count-beside-nominal-predecessor.ofn",
        True,
        [],
        [("F", "D")],
        [("D", "F"), ("A", "D"), ("E", "D"), ("owl:Thing", "A")],
        [],
    ),
    # Seed 14504: b has exactly two v-values in a set of one value: inconsistent. The tautology
    # {a} ⊑ owl:Thing makes the class tests carry the facts; a hypertableau model that missed
    # b's count must not pass for a proof.
    ("data-count-clash-beside-nominal.ofn", False, [], [], [], []),
    # The top data property relates every element to every value, NaN and the empty string
    # included: a class of the elements with value NaN is owl:Thing, one with value "b" too,
    # and no element lacks the value "".
    ("topdata-nan-value-is-thing.ofn", False, [], [], [], []),
    ("topdata-value-class-is-thing.ofn", True, ["C"], [("owl:Thing", "B")], [], []),
    ("topdata-negative-assertion.ofn", False, [], [], [], []),
    # A disjoint union of owl:Thing with itself and ∀u.(integer < 0) empties the latter: every
    # element needs a u-value that is no negative integer, which a string gives.
    ("disjoint-union-empties-data-universal.ofn", True, [], [], [], []),
    ("irreflexive-self-edge.ofn", False, [], [], [], []),
    # a lies outside both parts of B's disjoint union: two q-successors in C and an
    # r-successor outside C, a fresh one (b's r-edge runs to a, not from it). A model
    # exists; the peer once called it inconsistent.
    ("disjoint-union-negated-with-inverse-edge.ofn", True, [], [], [("owl:Thing", "B"), ("B", "C")], []),
    # F admits only the float -0.0 as a u-value, which no integer is; x1 has an integer
    # value, so x1 must stay out of F: two p-successors outside A do that.
    ("escapable-max-before-float-universal.ofn", True, [], [], [("owl:Thing", "F")], []),
    # p ⊑ q ⊑ p⁻ turns the edge a→x into q-edges both ways, which asymmetry forbids.
    ("asymmetric-through-inverse-subproperty.ofn", False, [], [], [], []),
    # p⁻ ⊑ q⁻ with p⁻ and q⁻ disjoint: the self edge of a lies in both.
    ("disjoint-inverse-properties-self-edge.ofn", False, [], [], [], []),
    # An inverse edge of c to itself is a p-edge to itself, so c ∈ ∃p.Self = A.
    ("self-class-by-inverse-edge.ofn", True, [], [], [("owl:Thing", "A")], [("c", "A")]),
    # B is the disjoint union of B and B: B ⊓ B is empty, so B is, and A below it.
    ("disjoint-union-of-itself.ofn", True, ["A", "B"], [], [], []),
    # owl:Thing is split into ∀r⁻.A and an empty data part, so every r-predecessor is in A.
    ("disjoint-union-thing-inverse-universal.ofn", True, [], [], [("owl:Thing", "A")], [("a", "A")]),
    # An edge of the empty property, asserted through its inverse to an anonymous individual.
    ("bottom-inverse-anonymous-edge.ofn", False, [], [], [], []),
    # D needs two p-predecessors, each a p-successor of a, and p⁻ inverse-functional makes p
    # functional: a has one p-successor, so D is empty. The tableau once blocked the second
    # predecessor by the first, copying a's edge to it.
    ("functional-into-nominal-two-predecessors.ofn", True, ["D"], [], [], []),
    # The same one level down: the two predecessors reach a through s-successors, which a's
    # functional p makes one, and inverse-functional s then makes the predecessors one. The
    # first predecessor must not block the second, though only its successor is a's neighbour.
    ("functional-into-nominal-below-predecessors.ofn", True, ["D"], [], [("owl:Thing", "E")], []),
    # a has one p-predecessor, so C's s- and t-successors that reach a are one element, in E;
    # every element starts an endless r-chain, which blocking must still cut short while a's
    # count is in play (no node was blocked then, and the tests ran into the node bound).
    ("nominal-counts-predecessor-beside-endless-chain.ofn", True, [], [("C", "F")], [("F", "C"), ("C", "E")], []),
    # Seed 38057: a pair test of the hypertableau went hundreds of choices deep, past the
    # choices a clash can name, and backtracked through them blindly for minutes.
    (
        "deep-disjunctions-beside-nominals.ofn",
        True,
        [],
        [("A", "C"), ("A", "D"), ("C", "D"), ("D", "C")],
        [("B", "A"), ("B", "C"), ("C", "A"), ("D", "B"), ("owl:Thing", "B")],
        [("a", "D"), ("b", "A")],
    ),
    # Seed 42098: a is in B, so it has two q-successors; asking whether a lies outside A, the
    # hypertableau passed a bound that ends its run and then tried every merge partition of a
    # node's successors in turn, each stalling at once, without end.
    ("merge-partitions-after-the-run-stopped.ofn", True, [], [], [("B", "A"), ("owl:Thing", "B")], [("a", "B")]),
]

# The default route and the second routes: the tableau alone, realization by tableau.
ROUTES = [{}, {"KELMON_HYPERTABLEAU": "0"}, {"KELMON_REALIZE_SATURATION": "0"}]


@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau", "realize-tableau"])
@pytest.mark.parametrize("name, consistent, unsat, entailed, not_entailed, types", ANSWER_CASES)
def test_answers_through_every_function(set_switch, route, name, consistent, unsat, entailed, not_entailed, types):
    for switch, value in route.items():
        set_switch(switch, value)
    path = path_of(name)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert kelmon.is_consistent(path) is consistent
        for c, unbounded in ((kelmon.classify(path, **UNBOUNDED), True), (kelmon.classify(path), False)):
            # The default bounds are wall-clock ones: on a busy machine that call may come
            # back flagged, and then only what it does say is checked.
            assert c.complete or not unbounded
            if consistent:
                assert not c.inconsistent
            elif c.complete:
                assert c.inconsistent
            if not consistent or c.inconsistent:
                continue
            found_unsat = {x[len(NS):] for x in c.unsatisfiable}
            assert found_unsat <= set(unsat)
            for sub, sup in entailed:
                assert c.is_subclass(iri(sub), iri(sup)) or not c.complete, (sub, sup)
            for sub, sup in not_entailed:
                assert not c.is_subclass(iri(sub), iri(sup)), (sub, sup)
            if c.complete:
                assert found_unsat == set(unsat)
        if not consistent:
            with pytest.raises(kelmon.KelmonError):
                kelmon.realize(path)
            return
        for x in kelmon.classify(path, **UNBOUNDED).classes:
            assert kelmon.is_class_satisfiable(path, x) is (x[len(NS):] not in unsat), x
        for x in unsat:
            assert kelmon.is_subclass_of(path, NS + x, NOTHING)
        for sub, sup in entailed:
            assert kelmon.is_class_satisfiable(path, iri(sub))
            assert kelmon.is_subclass_of(path, iri(sub), iri(sup)), (sub, sup)
        for sub, sup in not_entailed:
            assert not kelmon.is_subclass_of(path, iri(sub), iri(sup)), (sub, sup)
        types_of = kelmon.realize(path)
        for ind, cls in types:
            assert kelmon.is_instance_of(path, iri(cls), NS + ind)
            assert iri(cls) in types_of[NS + ind]


# C1 ⊑ C2 follows from the TBox alone; the facts about o bring a nominal in. On the
# tableau, the facts' model had a node below a blocked one (never expanded, its
# label short of the C4 its successors send back) block a node of the test by
# equal labels, and the test found a model of C1 ⊓ ¬C2.
@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau", "realize-tableau"])
def test_a_subsumption_beside_facts_that_bring_a_nominal_in(set_switch, route):
    for switch, value in route.items():
        set_switch(switch, value)
    path = path_of("nominal-predecessor-beside-facts.ofn")
    assert kelmon.is_subclass_of(path, NS + "C1", NS + "C2")
    c = kelmon.classify(path, **UNBOUNDED)
    assert c.complete and not c.inconsistent
    assert c.is_subclass(NS + "C1", NS + "C2")


@pytest.mark.parametrize("probe_ms", ["1", "200"])
def test_a_consistency_probe_that_runs_out_leaves_nothing_settled(set_switch, probe_ms):
    # Every class test here carries the facts, and the facts clash, so every class comes out
    # unsatisfiable. The short probe that should then notice the clash may run out of time
    # (1 ms makes that likely); the request's own bounds must then settle consistency.
    set_switch("KELMON_CLASSIFY_CONSISTENCY_PROBE_MS", probe_ms)
    path = path_of("nominal-union-abox-inconsistent.ofn")
    assert kelmon.is_consistent(path) is False
    assert kelmon.classify(path, **UNBOUNDED).inconsistent
    c = kelmon.classify(path)
    assert c.inconsistent or not c.complete
    # Bounded by its own pair timeout, disjoint_classes may not settle it either: then it
    # says so instead of answering.
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            kelmon.disjoint_classes(path)
            assert any(issubclass(w.category, kelmon.IncompleteQueryWarning) for w in caught)
        except kelmon.KelmonError as e:
            assert "inconsistent" in str(e)


def test_data_values_do_not_take_part_in_object_merges():
    # Every element has a p-successor and inverse-functional p makes every element a, but
    # a's two data values are no elements: consistent (a with p = {(a, a)}). The search may
    # stop undecided; it must not refute.
    path = path_of("data-values-beside-inverse-functional.ofn")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kelmon.IncompleteQueryWarning)
        assert kelmon.is_consistent(path) is True
        assert not kelmon.classify(path).inconsistent


@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau", "realize-tableau"])
def test_disjoint_data_properties_beside_one_element(set_switch, route):
    for switch, value in route.items():
        set_switch(switch, value)
    # Thing == {d}; d has v-value 2 (decimal) and may have u-value 0: u and v are disjoint
    # as sets of pairs, and (d, 0) and (d, 2) differ. C == u value 0 is satisfiable.
    path = path_of("data-disjoint-roles-one-element.ofn")
    assert kelmon.is_consistent(path) is True
    assert kelmon.is_class_satisfiable(path, NS + "C")
    c = kelmon.classify(path, **UNBOUNDED)
    assert c.complete and sorted(x[len(NS):] for x in c.unsatisfiable) == ["D"]



@pytest.mark.parametrize("route", ROUTES, ids=["default", "tableau", "realize-tableau"])
def test_a_language_tagged_value_is_no_xsd_string(set_switch, route):
    # E == some u-value is an xsd:string; c's one value is "a"@en, an rdf:langString, and
    # nothing else gives c a string value: c need not be an E.
    for switch, value in route.items():
        set_switch(switch, value)
    path = path_of("lang-string-not-xsd-string.ofn")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert kelmon.is_instance_of(path, NS + "E", NS + "c") is False
        assert NS + "E" not in kelmon.realize(path)[NS + "c"]
        assert kelmon.instances_of(path, NS + "E") == []

