"""Repairs of instance entailments that rest on nominals (a wine made from one
grape of a closed set, grapes told apart or not): each repair must remove the
entailment, every removal that does is found, and an assertion that does not
follow has none. The answers are checked against the instance service on the
ontology with the repair's axioms taken out, and each row runs with every
engine the oracle may use, with no wall-clock bound left to decide anything."""

import pathlib

import pytest

import kelmon
from clockless_calls import answer_without_clock

DATA = pathlib.Path(__file__).parent / "data" / "grape_merge.ofn"
G = "http://www.example.org/grapes#"


def iri(name):
    return f"<{G}{name}>"


# Each logical axiom of the fixture: its line there and how the searches render it.
AXIOMS = {
    "white-loire": ("EquivalentClasses(:WhiteLoire ObjectIntersectionOf(:Wine ObjectAllValuesFrom(:madeFrom "
                    "ObjectOneOf(:chenin :sauvignon))))",
                    f"{iri('WhiteLoire')} EquivalentTo {iri('Wine')} and ({iri('madeFrom')} only "
                    f"({{{iri('chenin')}, {iri('sauvignon')}}}))"),
    "other-wine": ("EquivalentClasses(:OtherWine ObjectIntersectionOf(:Wine ObjectComplementOf(:WhiteLoire)))",
                   f"{iri('OtherWine')} EquivalentTo {iri('Wine')} and (not {iri('WhiteLoire')})"),
    "functional": ("FunctionalObjectProperty(:madeFrom)", f"{iri('madeFrom')} Characteristics: Functional"),
    "at-most-one": ("SubClassOf(:Wine ObjectMaxCardinality(1 :madeFrom))",
                    f"{iri('Wine')} SubClassOf {iri('madeFrom')} max 1 <http://www.w3.org/2002/07/owl#Thing>"),
    "w-wine": ("ClassAssertion(:Wine :w)", f"{iri('w')} Type {iri('Wine')}"),
    "w-chenin": ("ObjectPropertyAssertion(:madeFrom :w :chenin)", f"{iri('w')} {iri('madeFrom')} {iri('chenin')}"),
    "v-wine": ("ClassAssertion(:Wine :v)", f"{iri('v')} Type {iri('Wine')}"),
    "v-chardonnay": ("ObjectPropertyAssertion(:madeFrom :v :chardonnay)",
                     f"{iri('v')} {iri('madeFrom')} {iri('chardonnay')}"),
    "grapes-differ": ("DifferentIndividuals(:chenin :sauvignon :chardonnay)",
                      f"{iri('chenin')} DifferentFrom {iri('sauvignon')}, {iri('chardonnay')}"),
}
NAME_OF = {rendered: name for name, (_, rendered) in AXIOMS.items()}

ENGINES = {
    "all": {},
    # The tableau builds one node at most: the hypertableau runs and saturation answer.
    "kb-runs": {"KELMON_MAX_NODES": "1"},
    # The hypertableau builds one node at most: the tableau answers.
    "tableau": {"KELMON_HYPER_MAX_NODES": "1"},
}

# (individual, class, repairs by axiom name). w's one grape is chenin, so it is
# a WhiteLoire whichever of the two ways says "one grape"; v's chardonnay
# differs from both grapes of the set, so v is no WhiteLoire and an OtherWine,
# which needs the grapes told apart; v is no WhiteLoire at all, so nothing repairs it.
CASES = [
    ("w", "WhiteLoire", [["at-most-one", "functional"], ["w-chenin"], ["w-wine"], ["white-loire"]]),
    ("v", "OtherWine", [["grapes-differ"], ["other-wine"], ["v-chardonnay"], ["v-wine"], ["white-loire"]]),
    ("v", "WhiteLoire", []),
    ("w", "OtherWine", []),
]


def without(tmp_path, names):
    """The fixture without the named axioms, written to a file."""
    dropped = {AXIOMS[n][0] for n in names}
    lines = [line for line in DATA.read_text().splitlines() if line not in dropped]
    assert len(lines) == len(DATA.read_text().splitlines()) - len(dropped)
    path = tmp_path / ("without-" + "-".join(names) + ".ofn")
    path.write_text("\n".join(lines) + "\n")
    return path


@pytest.mark.parametrize("engines", sorted(ENGINES))
@pytest.mark.parametrize("who, cls, expected", CASES, ids=[f"{w}-{c}" for w, c, _ in CASES])
def test_instance_repairs_remove_the_entailment(tmp_path, who, cls, expected, engines):
    query = ["instance", G + who, G + cls]
    answer, warned = answer_without_clock("kelmon.repair(path, query, max=20)", DATA, query, ENGINES[engines])
    assert warned == []
    repairs = sorted(sorted(NAME_OF[a] for a in r) for r in answer)
    assert repairs == expected
    assert kelmon.is_instance_of(str(DATA), G + cls, G + who) == bool(expected)
    for repair in repairs:
        assert not kelmon.is_instance_of(str(without(tmp_path, repair)), G + cls, G + who), repair
        # Minimal: putting back any one of its axioms brings the entailment back.
        for kept in repair:
            rest = [n for n in repair if n != kept]
            if rest:
                assert kelmon.is_instance_of(str(without(tmp_path, rest)), G + cls, G + who), (repair, kept)
