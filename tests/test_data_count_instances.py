"""Instances that rest on a person's one data value (family.omn's son : Teen
shape): the age is counted by `exactly 1` or by a functional property, and
the class excludes the ranges the value misses. Realization, justify_all and
repair must give the answers worked out by hand whichever engine decides: the
runs over all the individuals alone, the tableau alone, or both. Each row runs
in a subprocess with every wall-clock bound off or far away, so the answer
does not depend on the machine's speed."""

import pathlib

import pytest

from clockless_calls import answer_without_clock

DATA = pathlib.Path(__file__).parent / "data" / "age_bands.ofn"
A = "http://www.example.org/ages#"
XSD = "http://www.w3.org/2001/XMLSchema#"
LITERAL = "http://www.w3.org/2000/01/rdf-schema#Literal"

ENGINES = {
    "both": {},
    # The tableau builds one node at most: the KB runs (and saturation) answer.
    "kb-runs": {"KELMON_MAX_NODES": "1"},
    # The hypertableau builds one node at most: the tableau answers.
    "tableau": {"KELMON_HYPER_MAX_NODES": "1"},
}

ADULT = f"<{A}Adult> EquivalentTo <{A}Person> and (<{A}hasAge> only <{XSD}nonNegativeInteger>[>= \"20\"^^<{XSD}int>])"
CHILD = f"<{A}Child> EquivalentTo <{A}Person> and (<{A}hasAge> only <{XSD}nonNegativeInteger>[< \"10\"^^<{XSD}int>])"
TEEN = (f"<{A}Teen> EquivalentTo <{A}Person> and (not <{A}Adult>) and (<{A}hasAge> only not "
        f"<{XSD}nonNegativeInteger>[< \"10\"^^<{XSD}int>])")
ONE_AGE = f"<{A}Person> SubClassOf <{A}hasAge> exactly 1 <{LITERAL}>"
FUNCTIONAL = f"<{A}hasAge> Characteristics: Functional"


def told(who, age):
    return [f"<{A}{who}> <{A}hasAge> \"{age}\"^^<{XSD}int>", f"<{A}{who}> Type <{A}Person>"]


# son is a Teen: a Person whose one age, 17, is neither 20 or more (so not an
# Adult) nor below 10. Either way of saying "one age" will do; the range is
# not needed, since 17 is a non-negative integer anyway.
SON_TEEN = sorted(sorted([ADULT, TEEN, count, *told("son", 17)]) for count in (ONE_AGE, FUNCTIONAL))
KID_CHILD = sorted(sorted([CHILD, count, *told("kid", 9)]) for count in (ONE_AGE, FUNCTIONAL))
# Removing either way of counting alone leaves the other.
SON_TEEN_REPAIRS = sorted([[ADULT], [TEEN], sorted([ONE_AGE, FUNCTIONAL]), *[[a] for a in told("son", 17)]])

CALLS = {
    "realize": "{k: sorted(v) for k, v in kelmon.realize(path).items()}",
    "justify_all": "sorted(sorted(j) for j in kelmon.justify_all(path, query, max=20))",
    "repair": "sorted(sorted(r) for r in kelmon.repair(path, query, max=20))",
}


def answer_in_subprocess(call, query, env):
    return answer_without_clock(CALLS[call], DATA, query, env)


def instance(who, cls):
    return ["instance", A + who, A + cls]


# (call, query, expected answer)
CASES = [
    # Most specific types, as the peer gives them; nobody has no age, so no band.
    ("realize", None, {A + "son": [A + "Teen"], A + "kid": [A + "Child"], A + "elder": [A + "Adult"],
                       A + "nobody": [A + "Person"]}),
    ("justify_all", instance("son", "Teen"), SON_TEEN),
    ("repair", instance("son", "Teen"), SON_TEEN_REPAIRS),
    ("justify_all", instance("kid", "Child"), KID_CHILD),
    # 70 is 20 or more: an Adult, so no Teen; an unknown age decides nothing; 17 is below 20.
    ("justify_all", instance("elder", "Teen"), []),
    ("justify_all", instance("nobody", "Teen"), []),
    ("justify_all", instance("son", "Adult"), []),
]


@pytest.mark.parametrize("engines", sorted(ENGINES))
@pytest.mark.parametrize("call, query, expected", CASES,
                         ids=[f"{c}-{'-'.join(x.split('#')[1] for x in q[1:]) if q else 'all'}" for c, q, _ in CASES])
def test_one_age_decides(call, query, expected, engines):
    answer, warned = answer_in_subprocess(call, query, ENGINES[engines])
    assert warned == []
    assert answer == expected
