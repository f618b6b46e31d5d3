"""Every ancestor of a, asserted or made up, needs an isAncestorOf-successor
that is a: each such successor is merged with a's node, which stays its
class's node. The answers are those of the completion tableau, which makes no
such successors."""

import os

import pytest

import kelmon
from answer_checks import complete_answers
from clockless_calls import with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data", "ancestor_of_individual.ofn")
NS = "http://ex.org/anc#"
ENGINES = pytest.mark.parametrize("hyper", [None, "0"], ids=["hyper", "completion"])


def short(names):
    return sorted(n.removeprefix(NS) for n in names)


@ENGINES
@pytest.mark.parametrize("extra, consistent", [
    ("", True),
    # m4 is a's great-grandmother's... mother: an ancestor of a all the same.
    ("ClassAssertion(ObjectComplementOf(:AncestorOfA) :m4)", False),
    # f1's made-up mother is an ancestor of a and a Woman.
    ("DisjointClasses(:AncestorOfA :Woman)", False),
    # b's line is not a's.
    ("ClassAssertion(ObjectComplementOf(:AncestorOfA) :g2)", True),
], ids=["as_given", "asserted_ancestor", "made_up_ancestor", "other_family"])
def test_consistency(tmp_path, set_switch, hyper, extra, consistent):
    set_switch("KELMON_HYPERTABLEAU", hyper)
    with complete_answers():
        assert kelmon.is_consistent(with_axioms(DATA, extra, tmp_path)) is consistent


FATHERS = [f"f{k}" for k in range(1, 11)]
MOTHERS = ["m1", "m4", "m7", "m10"]


@ENGINES
@pytest.mark.parametrize("cls, members", [
    ("AncestorOfA", sorted(FATHERS + MOTHERS)),
    ("Ancestor", sorted(FATHERS + MOTHERS + ["g1", "g2", "g3", "g4"])),
    ("Man", sorted(FATHERS)),
])
def test_instances(set_switch, hyper, cls, members):
    set_switch("KELMON_HYPERTABLEAU", hyper)
    with complete_answers():
        assert short(kelmon.instances_of(DATA, NS + cls)) == members
