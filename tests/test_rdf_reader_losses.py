"""What the RDF/XML reader cannot build is counted, never lost in silence.

The older data-range vocabulary (owl:DataRange with owl:onDataRange and facets, with
owl:oneOf, owl:dataComplementOf) and an owl:real interval with owl:rational bounds in a
class assertion read as their functional-syntax equivalents: the same axioms, the same
dropped axioms. A structure that reads as no expression (a facet whose value is no
literal, an unknown facet, a broken list, a restriction without its property or with a
cardinality that is no number, a node with two defining triples) loses its axiom, and the loss is in dropped_axioms, so
every answer it could change says so.
"""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data", "rdf_losses")
X = "http://x/"


def path(name):
    return os.path.join(DATA, name)


def quiet(fn, *args, **kwargs):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        answer = fn(*args, **kwargs)
    return answer, [str(w.message) for w in caught if issubclass(w.category, kelmon.IncompleteQueryWarning)]


# RDF/XML document, its functional-syntax equivalent, what conversion drops from both
READ_ALIKE = [
    ("old_datarange_facets.rdf", "old_datarange_facets.ofn", {}),
    ("old_datarange_one_of.rdf", "old_datarange_one_of.ofn", {}),
    ("data_complement.rdf", "data_complement.ofn", {}),
    ("real_rational_assertion.rdf", "real_rational_assertion.ofn", {"ClassAssertion: unsupported data range": 1}),
    # The same restriction triples written twice are one restriction.
    ("restriction_repeated_triple.rdf", "restriction_repeated_triple.ofn", {}),
]


@pytest.mark.parametrize("rdf,ofn,dropped", READ_ALIKE, ids=[c[0] for c in READ_ALIKE])
def test_rdf_xml_reads_as_its_functional_equivalent(rdf, ofn, dropped):
    assert sorted(kelmon.render_manchester(path(rdf))) == sorted(kelmon.render_manchester(path(ofn)))
    assert kelmon.dropped_axioms(path(rdf)) == dropped
    assert kelmon.dropped_axioms(path(ofn)) == dropped
    for name in (rdf, ofn):
        result, warned = quiet(kelmon.classify, path(name), per_pair_timeout_ms=0, global_deadline_ms=0)
        assert result.complete is (not dropped)
        assert len(warned) == (1 if dropped else 0)


# RDF/XML document whose one logical axiom reads as nothing, and how it is counted
UNREADABLE = [
    ("facet_not_literal.rdf", "SubClassOf: unreadable RDF structure"),
    ("unknown_facet.rdf", "SubClassOf: unreadable RDF structure"),
    ("restriction_without_property.rdf", "SubClassOf: unreadable RDF structure"),
    ("cardinality_not_a_number.rdf", "SubClassOf: unreadable RDF structure"),
    ("intersection_not_a_list.rdf", "SubClassOf: unreadable RDF structure"),
    ("union_not_a_list_as_type.rdf", "ClassAssertion: unreadable RDF structure"),
    ("range_not_a_list.rdf", "DataPropertyRange: unreadable RDF structure"),
    ("all_disjoint_without_list.rdf", "DisjointClasses: unreadable RDF structure"),
    # One node with two defining triples is no single expression: neither is kept.
    ("restriction_some_and_all.rdf", "SubClassOf: unreadable RDF structure"),
    ("restriction_two_fillers.rdf", "SubClassOf: unreadable RDF structure"),
    ("restriction_min_and_max.rdf", "SubClassOf: unreadable RDF structure"),
    ("restriction_two_properties.rdf", "SubClassOf: unreadable RDF structure"),
    ("restriction_value_and_some.rdf", "SubClassOf: unreadable RDF structure"),
    ("intersection_and_union.rdf", "SubClassOf: unreadable RDF structure"),
]


@pytest.mark.parametrize("name,reason", UNREADABLE, ids=[c[0] for c in UNREADABLE])
def test_an_unreadable_structure_is_a_counted_loss(name, reason):
    doc = path(name)
    assert kelmon.dropped_axioms(doc) == {reason: 1}
    result, warned = quiet(kelmon.classify, doc, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert not result.complete and len(warned) == 1 and "dropped axioms" in warned[0]
    answer, warned = quiet(kelmon.is_subclass_of, doc, X + "A", X + "B")
    assert answer is False and len(warned) == 1
    answer, warned = quiet(kelmon.is_consistent, doc)
    assert answer is True and len(warned) == 1


def test_a_document_without_losses_counts_none():
    assert kelmon.dropped_axioms(path("old_datarange_facets.rdf")) == {}
    result, warned = quiet(kelmon.classify, path("old_datarange_facets.rdf"))
    assert warned == []
