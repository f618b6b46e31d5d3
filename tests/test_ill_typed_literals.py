"""Literals whose lexical form lies outside their datatype's lexical space.

Such a literal names no data value, so no model holds a data property assertion of it: the
ontology is inconsistent; and every model holds a negative assertion of it, which is read as
saying nothing. Anywhere else (a has-value, a one-of, a facet) the axiom is dropped and
counted as ill-typed, and every answer it could change says so. A form that is well-typed but not read (a date-time with a time zone) is never
taken for ill-typed.
"""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data", "datavalues")
X = "http://x/"
THING = "http://www.w3.org/2002/07/owl#Thing"
UNBOUNDED = {"per_pair_timeout_ms": 0, "global_deadline_ms": 0}

ROUTES = [pytest.param({}, id="default"), pytest.param({"KELMON_HYPERTABLEAU": "0"}, id="tableau")]


@pytest.fixture(params=ROUTES)
def route(request, set_switch):
    for name, value in request.param.items():
        set_switch(name, value)


def quiet(fn, *args, **kwargs):
    """The answer and the IncompleteQueryWarning messages it came with."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        answer = fn(*args, **kwargs)
    return answer, [str(w.message) for w in caught if issubclass(w.category, kelmon.IncompleteQueryWarning)]


def assertion_document(tmp_path, literal):
    doc = tmp_path / "assertion.ofn"
    doc.write_text(
        "Prefix(:=<http://x/>)\nPrefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\nOntology(<http://x/o>\n"
        "Declaration(Class(:A))\nDeclaration(DataProperty(:p))\n"
        f"ClassAssertion(:A :a)\nDataPropertyAssertion(:p :b {literal})\n)\n", encoding="utf-8")
    return str(doc)


def check_inconsistent(doc):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert kelmon.dropped_axioms(doc) == {}
        assert kelmon.is_consistent(doc) is False
        assert kelmon.classify(doc, **UNBOUNDED).inconsistent
        assert kelmon.classify(doc).inconsistent
        for fn, args in [(kelmon.realize, ()), (kelmon.is_instance_of, (X + "A", X + "a")),
                         (kelmon.instances_of, (X + "A",))]:
            with pytest.raises(kelmon.KelmonError, match="inconsistent"):
                fn(doc, *args)


ILL_TYPED = [
    '"abc"^^xsd:dateTime',
    '"2021-02-31T00:00:00"^^xsd:dateTime',
    '"2021-1-5T00:00:00"^^xsd:dateTime',
    '"1.5"^^xsd:integer',
    '"300"^^xsd:byte',
    '"-1"^^xsd:nonNegativeInteger',
    '"1e3"^^xsd:decimal',
    '"abc"^^xsd:double',
    '"nan"^^xsd:float',
    '"x"^^xsd:boolean',
    '"TRUE"^^xsd:boolean',
]


@pytest.mark.parametrize("literal", ILL_TYPED)
def test_an_asserted_ill_typed_literal_makes_the_ontology_inconsistent(route, tmp_path, literal):
    check_inconsistent(assertion_document(tmp_path, literal))


@pytest.mark.parametrize("name", ["ill_typed_abox.ofn", "ill_typed_abox.rdf"])
def test_fixtures_with_an_ill_typed_assertion_are_inconsistent(route, name):
    check_inconsistent(os.path.join(DATA, name))


# Well-typed forms: read, or (when not read) dropped as unsupported, never inconsistent.
WELL_TYPED = [
    ('"2020-02-29T00:00:00"^^xsd:dateTime', {}),
    ('" 12 "^^xsd:integer', {"DataPropertyAssertion: unsupported data range": 1}),
    ('"1.5E-3"^^xsd:double', {}),
    ('"1"^^xsd:boolean', {}),
    ('"2021-01-01T00:00:00Z"^^xsd:dateTime', {"DataPropertyAssertion: unsupported data range": 1}),
    ('"123456789012345678901234567890"^^xsd:integer', {"DataPropertyAssertion: unsupported data range": 1}),
]


@pytest.mark.parametrize("literal,dropped", WELL_TYPED, ids=[c[0] for c in WELL_TYPED])
def test_a_well_typed_literal_is_no_inconsistency(tmp_path, literal, dropped):
    doc = assertion_document(tmp_path, literal)
    assert kelmon.dropped_axioms(doc) == dropped
    answer, warned = quiet(kelmon.is_consistent, doc)
    assert answer is True
    assert len(warned) == (1 if dropped else 0)
    realized, _ = quiet(kelmon.realize, doc)
    assert realized[X + "a"] == [X + "A"]


TBOX = os.path.join(DATA, "ill_typed_tbox.ofn")


def test_other_uses_of_an_ill_typed_literal_are_dropped_and_counted():
    # The negative assertion of the document holds in every model: nothing is lost.
    assert kelmon.dropped_axioms(TBOX) == {"SubClassOf: ill-typed literal": 3}


NEGATIVE = os.path.join(DATA, "ill_typed_negative_abox.ofn")


def test_a_denied_ill_typed_literal_holds_in_every_model(route):
    # a's one p-value is 1.5 (a decimal); "1.5"^^xsd:integer names no value, so denying it
    # denies nothing, even over owl:topDataProperty, and leaves nothing out of the answers.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert kelmon.dropped_axioms(NEGATIVE) == {}
        assert kelmon.is_consistent(NEGATIVE) is True
        for c in (kelmon.classify(NEGATIVE, **UNBOUNDED), kelmon.classify(NEGATIVE)):
            assert c.complete and not c.inconsistent and c.unsatisfiable == []
            assert not c.is_subclass(THING, X + "A")
        assert kelmon.is_class_satisfiable(NEGATIVE, X + "A")
        assert not kelmon.is_subclass_of(NEGATIVE, THING, X + "A")
        assert kelmon.is_instance_of(NEGATIVE, X + "A", X + "a")
        assert kelmon.is_instance_of(NEGATIVE, X + "B", X + "b")
        types = kelmon.realize(NEGATIVE)
        assert types[X + "a"] == [X + "A"] and types[X + "b"] == [X + "B"]


# (function, arguments after the path, the answer, warned)
TBOX_CALLS = [
    (kelmon.is_consistent, (), True, True),
    (kelmon.is_class_satisfiable, (X + "A",), True, True),
    (kelmon.is_subclass_of, (X + "B", X + "C"), False, True),
    (kelmon.is_subclass_of, (X + "D", X + "A"), True, False),
    (kelmon.is_instance_of, (X + "A", X + "a"), True, False),
    (kelmon.is_instance_of, (X + "B", X + "a"), False, True),
]


@pytest.mark.parametrize("fn,args,expected,warns", TBOX_CALLS, ids=[f"{c[0].__name__}-{i}" for i, c in enumerate(TBOX_CALLS)])
def test_answers_over_dropped_ill_typed_axioms_warn(route, fn, args, expected, warns):
    answer, warned = quiet(fn, TBOX, *args)
    assert answer is expected
    assert len(warned) == (1 if warns else 0)
    if warns:
        assert "dropped axioms" in warned[0]


def test_classify_over_dropped_ill_typed_axioms_is_incomplete(route):
    result, warned = quiet(kelmon.classify, TBOX, **UNBOUNDED)
    assert not result.complete and len(warned) == 1
    assert result.is_subclass(X + "D", X + "A")
    assert not result.is_subclass(X + "A", X + "D")
