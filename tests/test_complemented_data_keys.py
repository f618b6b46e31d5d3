"""A value required outside a data key (``∃u.¬{"abc"}``, ``∃u.¬xsd:string``) still
meets the role's other bounds: a range and ``≤0 u.K`` can leave it no value.

complemented_value_keys.ofn: one class per case, each over its own property. The
value successor of such an at-least carries no key of its own, so the at-most keys
never counted it; the node's labels now do. Every answer is derived by hand (1.0 and 1
are one value). Both engines answer, the hypertableau on and off, with no clock.
"""

import os

import pytest

from clockless_calls import CLASSIFY, answer_without_clock, with_axioms

PATH = os.path.join(os.path.dirname(__file__), "data", "datavalues", "complemented_value_keys.ofn")
NS = "http://ex.org/ck#"

SATISFIABLE = {
    "NotAbcInt": False, "NotOneInt": False, "NotHalfDecimal": False, "NotStringInt": False,
    "NotAbcString": False, "NotDecimalOne": False, "NotAbcDecimal": True, "NotAbcFree": True,
}
ENGINES = [{"KELMON_HYPERTABLEAU": "1"}, {"KELMON_HYPERTABLEAU": "0"}]
ENGINE_IDS = ["hyper", "tableau"]


@pytest.mark.parametrize("env", ENGINES, ids=ENGINE_IDS)
@pytest.mark.parametrize("name", sorted(SATISFIABLE))
def test_class_satisfiable(env, name):
    answer, warned = answer_without_clock("kelmon.is_class_satisfiable(path, query)", PATH, NS + name, env)
    assert (answer, warned) == (SATISFIABLE[name], [])


@pytest.mark.parametrize("env", ENGINES, ids=ENGINE_IDS)
def test_classify(env):
    (complete, undecided, unsatisfiable, _), warned = answer_without_clock(CLASSIFY, PATH, None, env)
    assert (complete, undecided, warned) == (True, 0, [])
    assert sorted(unsatisfiable) == sorted(NS + n for n, sat in SATISFIABLE.items() if not sat)


@pytest.mark.parametrize("env", ENGINES, ids=ENGINE_IDS)
@pytest.mark.parametrize("name", ["NotAbcInt", "NotStringInt", "NotDecimalOne", "NotAbcDecimal"])
def test_consistent_when_every_element_is_one(tmp_path, env, name):
    path = with_axioms(PATH, f"SubClassOf(owl:Thing :{name})", tmp_path)
    answer, warned = answer_without_clock("kelmon.is_consistent(path)", path, None, env)
    assert (answer, warned) == (SATISFIABLE[name], [])
    (complete, _, unsatisfiable, _), _ = answer_without_clock(CLASSIFY, path, None, env)
    # An inconsistent ontology makes every class unsatisfiable.
    assert complete and (NS + "NotAbcFree" in unsatisfiable) == (not SATISFIABLE[name])


@pytest.mark.parametrize("env", ENGINES, ids=ENGINE_IDS)
def test_at_least_one_outside_a_key_is_never_a_wrong_model(tmp_path, env):
    # ≥1 u.¬{"abc"} in place of the existential: inconsistent, or else flagged.
    path = with_axioms(PATH, 'SubClassOf(owl:Thing DataMinCardinality(1 :a DataComplementOf(DataOneOf("abc"))))'
                       " SubClassOf(owl:Thing DataMaxCardinality(0 :a xsd:integer))", tmp_path)
    answer, warned = answer_without_clock("kelmon.is_consistent(path)", path, None, env)
    assert answer is False or warned


COUNTED = {
    # Two values, every value an integer, at most one integer.
    "two-any": ("DataPropertyRange(:k xsd:integer) SubClassOf(:X DataMaxCardinality(1 :k xsd:integer))"
                " SubClassOf(:X DataMinCardinality(2 :k))"),
    # The values other than 1 and other than 2 of {1, 2} are 2 and 1: two integers.
    "two-complements": ('DataPropertyRange(:k DataOneOf("1"^^xsd:integer "2"^^xsd:integer))'
                        " SubClassOf(:X DataMaxCardinality(1 :k xsd:integer))"
                        ' SubClassOf(:X DataSomeValuesFrom(:k DataComplementOf(DataOneOf("1"^^xsd:integer))))'
                        ' SubClassOf(:X DataSomeValuesFrom(:k DataComplementOf(DataOneOf("2"^^xsd:integer))))'),
}


@pytest.mark.parametrize("env", ENGINES, ids=ENGINE_IDS)
@pytest.mark.parametrize("case", sorted(COUNTED))
def test_at_most_key_counts_unkeyed_values(tmp_path, env, case):
    # X is unsatisfiable: said so, or the answer is flagged, never a model.
    axioms = "Declaration(Class(:X)) Declaration(DataProperty(:k)) " + COUNTED[case]
    path = with_axioms(PATH, axioms, tmp_path)
    answer, warned = answer_without_clock("kelmon.is_class_satisfiable(path, query)", path, NS + "X", env)
    assert answer is False or warned
    if case == "two-any":
        assert (answer, warned) == (False, [])


def ints(*values):
    return " ".join(f'"{v}"^^xsd:integer' for v in values)


def not_one(value):
    return f"DataSomeValuesFrom(:k DataComplementOf(DataOneOf({ints(value)})))"


# Values no key names beside at-most keys, each derived by hand: (axioms, X satisfiable).
SETTLED = {
    # Four values of which at most one in {1, 2}: {1..4} has only three left.
    "four-of-four": (f"DataPropertyRange(:k DataOneOf({ints(1, 2, 3, 4)}))"
                     f" SubClassOf(:X DataMaxCardinality(1 :k DataOneOf({ints(1, 2)})))"
                     " SubClassOf(:X DataMinCardinality(4 :k))", False),
    # Three values and at most one in each of {1, 2} and {2, 3}: {1, 2, 3} has two that fit.
    "two-keys": (f"DataPropertyRange(:k DataOneOf({ints(1, 2, 3)}))"
                 f" SubClassOf(:X DataMaxCardinality(1 :k DataOneOf({ints(1, 2)})))"
                 f" SubClassOf(:X DataMaxCardinality(1 :k DataOneOf({ints(2, 3)})))"
                 " SubClassOf(:X DataMinCardinality(3 :k))", False),
    # The two boolean values serve the two values of any kind as well.
    "keyed-values-shared": ("DataPropertyRange(:k xsd:boolean) SubClassOf(:X DataMinCardinality(2 :k xsd:boolean))"
                            " SubClassOf(:X DataMinCardinality(2 :k))"
                            " SubClassOf(:X DataMaxCardinality(2 :k xsd:boolean))", True),
    # Without a range the third value is a string.
    "fresh-value-outside": ("SubClassOf(:X DataMinCardinality(2 :k xsd:boolean)) SubClassOf(:X DataMinCardinality(3 :k))"
                            " SubClassOf(:X DataMaxCardinality(2 :k xsd:boolean))", True),
    # One value, 1, is in {1, 2} and other than 2.
    "one-value-for-both": (f"DataPropertyRange(:k DataOneOf({ints(1, 2)}))"
                           f" SubClassOf(:X DataSomeValuesFrom(:k DataOneOf({ints(1)})))"
                           f" SubClassOf(:X {not_one(2)}) SubClassOf(:X DataMaxCardinality(1 :k xsd:integer))", True),
    # Five decimals, at most one an integer.
    "decimals": ("DataPropertyRange(:k xsd:decimal) SubClassOf(:X DataMaxCardinality(1 :k xsd:integer))"
                 " SubClassOf(:X DataMinCardinality(5 :k))", True),
    # One value, functional: 3 is other than 1 and other than 2.
    "functional-shared": (f"FunctionalDataProperty(:k) DataPropertyRange(:k DataOneOf({ints(1, 2, 3)}))"
                          f" SubClassOf(:X DataMaxCardinality(1 :k DataOneOf({ints(1, 2, 3)})))"
                          f" SubClassOf(:X {not_one(1)}) SubClassOf(:X {not_one(2)})", True),
    # A value of the sub-role other than 1 may be a string; 1 is the one integer.
    "sub-role": (f"SubDataPropertyOf(:s :k) SubClassOf(:X DataMaxCardinality(1 :k xsd:integer))"
                 f" SubClassOf(:X DataSomeValuesFrom(:s DataComplementOf(DataOneOf({ints(1)}))))"
                 f" SubClassOf(:X DataSomeValuesFrom(:k DataOneOf({ints(1)})))", True),
}
# Counts the graph does not settle: the right answer, or a flagged one.
OPEN = {
    # Each integer of the range is needed: 1 for one complement, 2 for the other.
    "one-and-other": (f"DataPropertyRange(:k DataOneOf({ints(1, 2)}))"
                      f" SubClassOf(:X DataSomeValuesFrom(:k DataOneOf({ints(1)})))"
                      f" SubClassOf(:X {not_one(1)}) SubClassOf(:X DataMaxCardinality(1 :k xsd:integer))", False),
    "sub-role-integers": (f"SubDataPropertyOf(:s :k) DataPropertyRange(:k xsd:integer)"
                          " SubClassOf(:X DataMaxCardinality(1 :k xsd:integer))"
                          f" SubClassOf(:X DataSomeValuesFrom(:s DataComplementOf(DataOneOf({ints(1)}))))"
                          f" SubClassOf(:X DataSomeValuesFrom(:k DataOneOf({ints(1)})))", False),
    # 1, 2 and a third value, where two are allowed.
    "two-and-another": (f"SubClassOf(:X DataMaxCardinality(2 :k))"
                        f" SubClassOf(:X DataMinCardinality(2 :k DataOneOf({ints(1, 2)})))"
                        f" SubClassOf(:X DataSomeValuesFrom(:k DataComplementOf(DataOneOf({ints(1, 2)}))))", False),
    # 1 and 3: one in each key.
    "two-keys-two-values": (f"DataPropertyRange(:k DataOneOf({ints(1, 2, 3)}))"
                            f" SubClassOf(:X DataMaxCardinality(1 :k DataOneOf({ints(1, 2)})))"
                            f" SubClassOf(:X DataMaxCardinality(1 :k DataOneOf({ints(2, 3)})))"
                            " SubClassOf(:X DataMinCardinality(2 :k))", True),
}


@pytest.mark.parametrize("env", ENGINES, ids=ENGINE_IDS)
@pytest.mark.parametrize("case", sorted(SETTLED) + sorted(OPEN))
def test_values_outside_keys_against_several_counts(tmp_path, env, case):
    axioms, satisfiable = SETTLED.get(case) or OPEN[case]
    path = with_axioms(PATH, "Declaration(Class(:X)) Declaration(DataProperty(:k)) Declaration(DataProperty(:s)) "
                       + axioms, tmp_path)
    answer, warned = answer_without_clock("kelmon.is_class_satisfiable(path, query)", path, NS + "X", env)
    if case in SETTLED:
        assert (answer, warned) == (satisfiable, [])
    else:
        assert answer == satisfiable or warned
