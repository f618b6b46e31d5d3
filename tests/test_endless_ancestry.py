"""Knowledge bases whose every person has a father and a mother (family.omn's
shape): the consistency check and the entailment oracle of justify_all and
repair decide them from runs over all the individuals. Each row runs in a
subprocess with no wall-clock bound left to decide anything (the oracle,
instance and fall-through bounds are off or far away) and with a tableau that
may build one node, so that the KB runs alone answer and the answer does not
depend on the machine's speed."""

import pathlib

import pytest

from clockless_calls import answer_without_clock

DATA = pathlib.Path(__file__).parent / "data" / "endless_ancestry.ofn"
F = "http://www.example.org/family#"
XSD = "http://www.w3.org/2001/XMLSchema#"

# The tableau builds no node beyond one: only the KB runs (and saturation) answer.
KB_RUNS_ALONE = {"KELMON_MAX_NODES": "1"}

CHILD_JUSTIFICATION = sorted([
    f"<{F}Child> EquivalentTo <{F}Person> and (<{F}hasAge> only <{XSD}nonNegativeInteger>"
    f"[< \"10\"^^<{XSD}int>])",
    f"<{F}daughter> <{F}hasAge> \"9\"^^<{XSD}int>",
    f"<{F}daughter> Type <{F}Person>",
    f"<{F}hasAge> Characteristics: Functional",
])

CALLS = {
    "consistent": "kelmon.is_consistent(path)",
    "justify_all": "sorted(sorted(j) for j in kelmon.justify_all(path, query, max=20))",
    "repair": "sorted(sorted(r) for r in kelmon.repair(path, query, max=20))",
}


def answer_in_subprocess(call, query, env):
    return answer_without_clock(CALLS[call], DATA, query, env)


DAUGHTER_CHILD = ["instance", F + "daughter", F + "Child"]
MOTHER_CHILD = ["instance", F + "mother", F + "Child"]

# (call, query, engines left, expected answer). A model of the individuals needs more nested
# choices than a KB run's first cap; a run stopped there used to leave every row undecided:
# flagged, or "could not decide every entailment".
CASES = [
    ("consistent", None, KB_RUNS_ALONE, True),
    # Person, the age 9, the age functional and Child's definition; nothing else makes daughter a Person.
    ("justify_all", DAUGHTER_CHILD, KB_RUNS_ALONE, [CHILD_JUSTIFICATION]),
    # Removing any one axiom of the only justification stops the entailment.
    ("repair", DAUGHTER_CHILD, KB_RUNS_ALONE, [[a] for a in CHILD_JUSTIFICATION]),
    # mother has no age: she is not entailed a Child, and no subset decides otherwise.
    ("justify_all", MOTHER_CHILD, KB_RUNS_ALONE, []),
]


@pytest.mark.parametrize("call, query, engines, expected", CASES,
                         ids=[f"{c}-{q[1].split('#')[1] if q else 'kb'}" for c, q, _, _ in CASES])
def test_decided_without_a_clock(call, query, engines, expected):
    answer, warned = answer_in_subprocess(call, query, engines)
    assert warned == []
    assert answer == expected

