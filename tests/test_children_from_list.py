"""Instances decided by a choice among listed individuals (family's
father : PersonWithExactlyTwoChildren shape): a filler `only {son, daughter,
other}` makes each child, told or grown from an at-least restriction, one of
the list. The tableau makes that choice before it grows any successor of the
node; the answers, worked out by hand (the peer's consistency check agrees on
each entailed row), must not depend on that order nor on which engine decides.
Each row runs in a subprocess with every wall-clock bound off or far away."""

import pathlib

import pytest

from clockless_calls import answer_without_clock

DATA = pathlib.Path(__file__).parent / "data" / "children_from_list.ofn"
K = "http://www.example.org/kin#"

ENGINES = {
    "both": {},
    # The tableau builds one node at most: the KB runs (and saturation) answer.
    "kb-runs": {"KELMON_MAX_NODES": "1"},
    # The hypertableau builds one node at most: the tableau answers.
    "tableau": {"KELMON_HYPER_MAX_NODES": "1"},
    # The tableau again, taking the choices in node order.
    "tableau-node-order": {"KELMON_HYPER_MAX_NODES": "1", "KELMON_NOMINAL_FIRST": "0"},
}

# (individual, class, entailed)
CASES = [
    # Two told children, known apart; a third may be `other`.
    ("father", "AtMostThree", True),
    ("father", "TwoKids", False),
    ("father", "AtLeastThree", False),
    ("father", "HasOther", False),
    # Only son and daughter are left, and they are two.
    ("father2", "TwoKids", True),
    ("father2", "AtLeastThree", False),
    # Three children grown, each one of three different individuals: all of them.
    ("father4", "HasOther", True),
    ("father4", "AtMostThree", True),
    ("father4", "TwoKids", False),
]


@pytest.mark.parametrize("engines", sorted(ENGINES))
@pytest.mark.parametrize("who, cls, entailed", CASES, ids=[f"{w}-{c}" for w, c, _ in CASES])
def test_children_from_list(who, cls, entailed, engines):
    answer, warned = answer_without_clock("kelmon.is_instance_of(path, *query)", DATA, [K + cls, K + who],
                                          ENGINES[engines])
    assert warned == []
    assert answer is entailed


def test_realize_children_from_list():
    answer, warned = answer_without_clock("{k: sorted(v) for k, v in kelmon.realize(path).items()}", DATA, None,
                                          {"KELMON_HYPER_MAX_NODES": "1"})
    assert warned == []
    assert answer == {K + "son": [K + "Kids"], K + "daughter": [K + "Kids"], K + "other": [K + "Kids"],
                      K + "father": [K + "AtMostThree"], K + "father2": [K + "TwoKids"],
                      K + "father4": sorted([K + "AtLeastThree", K + "AtMostThree", K + "HasOther"])}
