"""Literals of one value space written in different ways hold the same values.

"2"^^xsd:integer is the decimal 2 ("2.0"^^xsd:decimal), not the decimal 1.0; a value given
by DataHasValue is the value of a DataOneOf of that literal; an integer lies in a decimal
range exactly when its value does. Each document has its answer decided by the semantics,
asked through every function that can show it, on both class reasoners, with every warning
an error: none of these answers may be incomplete.
"""

import os
import warnings

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data", "datavalues")
X = "http://x/"
THING = "http://www.w3.org/2002/07/owl#Thing"
UNBOUNDED = {"per_pair_timeout_ms": 0, "global_deadline_ms": 0}


def iri(name):
    return THING if name == "owl:Thing" else X + name


# document, consistent, unsatisfiable classes, satisfiable classes, entailed (sub, sup),
# not entailed (sub, sup), realize's answer for each individual (an individual to ask about
# when inconsistent)
CASES = [
    pytest.param(
        "value_and_one_of.ofn", True, {"A", "D", "F", "L"}, {"E", "G", "H", "I", "K", "M", "N"},
        # G: value 2, H: some value in {2.0}, I: some decimal; K: an integer in [1.5, 2.5];
        # M: a value in {3, 2.5} and every value <= 2.9; N: value 2.50
        [("G", "H"), ("H", "G"), ("G", "I"), ("K", "G"), ("K", "H"), ("M", "N"), ("N", "I")],
        [("E", "B"), ("I", "G"), ("M", "G"), ("N", "M"), ("G", "K")],
        None, id="value_and_one_of"),
    pytest.param(
        # DisjointUnion(B A ∃u.{2.0}) and every element has the value 2: A is empty, B everything.
        "disjoint_union_beside_a_value_abox.ofn", True, {"A"}, {"B"},
        [("owl:Thing", "B")], [],
        {"e": ["B"]}, id="disjoint_union_beside_a_value"),
    pytest.param(
        # Every element has the value 2 and only values in {1.0}.
        "integer_value_against_decimal_one_of_abox.ofn", False, set(), set(), [], [], {"e": []},
        id="integer_value_against_decimal_one_of"),
    pytest.param(
        # A functional property whose one value is "a"@en, asserted NaN of an individual.
        "lang_value_and_nan_abox.ofn", False, set(), set(), [], [], {"a": []}, id="lang_value_and_nan"),
    pytest.param(
        # The functional property's values are all doubles, so none is an integer in (0, 7):
        # the second part of C's disjoint union is everything.
        "functional_value_space_makes_top.ofn", True, set(), {"A", "B"},
        [("owl:Thing", "C"), ("B", "C"), ("A", "C")], [("C", "A"), ("C", "B")],
        {"a": ["C"], "b": ["C"]}, id="functional_value_space_makes_top"),
]

ROUTES = [pytest.param({}, id="default"), pytest.param({"KELMON_HYPERTABLEAU": "0"}, id="tableau")]


@pytest.fixture(params=ROUTES)
def route(request, set_switch):
    for name, value in request.param.items():
        set_switch(name, value)


@pytest.fixture(autouse=True)
def warnings_are_errors():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        yield


def check_taxonomy(result, unsat, sat, entailed, not_entailed):
    assert not result.inconsistent
    assert {c for c in unsat} <= {c[len(X):] for c in result.unsatisfiable}
    assert not {c for c in sat} & {c[len(X):] for c in result.unsatisfiable}
    for sub, sup in entailed:
        assert result.is_subclass(iri(sub), iri(sup)), (sub, sup)
    for sub, sup in not_entailed:
        assert not result.is_subclass(iri(sub), iri(sup)), (sub, sup)


@pytest.mark.parametrize("name,consistent,unsat,sat,entailed,not_entailed,types", CASES)
def test_values_of_one_space_written_apart(route, name, consistent, unsat, sat, entailed, not_entailed, types):
    doc = os.path.join(DATA, name)
    assert kelmon.dropped_axioms(doc) == {}
    assert kelmon.is_consistent(doc) is consistent
    if not consistent:
        assert kelmon.classify(doc, **UNBOUNDED).inconsistent
        assert kelmon.classify(doc).inconsistent
        individual = X + next(iter(types))
        for fn, args in [(kelmon.realize, ()), (kelmon.is_instance_of, (THING, individual))]:
            with pytest.raises(kelmon.KelmonError, match="inconsistent"):
                fn(doc, *args)
        return
    result = kelmon.classify(doc, **UNBOUNDED)
    assert result.complete
    check_taxonomy(result, unsat, sat, entailed, not_entailed)
    # Under the default time bounds an answer may be incomplete, never wrong.
    bounded = kelmon.classify(doc)
    if bounded.complete:
        check_taxonomy(bounded, unsat, sat, entailed, not_entailed)
    for cls in unsat:
        assert kelmon.is_class_satisfiable(doc, X + cls) is False
        assert kelmon.is_subclass_of(doc, X + cls, X + "B") is True
    for cls in sat:
        assert kelmon.is_class_satisfiable(doc, X + cls) is True
    for sub, sup in entailed:
        assert kelmon.is_subclass_of(doc, iri(sub), iri(sup)) is True, (sub, sup)
    for sub, sup in not_entailed:
        assert kelmon.is_subclass_of(doc, iri(sub), iri(sup)) is False, (sub, sup)
    if types is not None:
        realized = kelmon.realize(doc)
        assert {k[len(X):]: sorted(v[len(X):] for v in vs) for k, vs in realized.items()} == types
        for individual, classes in types.items():
            for cls in classes:
                assert kelmon.is_instance_of(doc, X + cls, X + individual) is True
