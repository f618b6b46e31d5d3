"""Pair services answered before any tableau test. Same and different
individuals: from models of the whole knowledge base (runs of its clause set
that make groups of individuals one, or keep pairs apart), from ABox saturation
with individuals made one, and from an ontology in which nothing can close once
individuals are one. Disjoint classes: from hypertableau runs with the root in
both classes (and the roots of the models they find), from pairs of disjoint
subsumers, and from the classes' labels. A subprocess whose tableau may not build a single node shows which answers
those shortcuts give on their own; the same rows with every shortcut but the
told facts switched off show that the tableau still answers them right."""

import json
import os
import subprocess
import sys

import pytest

from kelmon import _native as native
from short_names import short

UNBOUNDED = dict(per_pair_timeout_ms=None, global_deadline_ms=None)
# The tableau can decide nothing (node limit 1); the KB runs and saturation are untouched.
NO_TABLEAU = {"KELMON_MAX_NODES": "1"}
# Neither KB runs nor saturation's answers: what is left goes to the tableau.
NO_SHORTCUTS = {"KELMON_WEDGE_CONSISTENCY": "0", "KELMON_REALIZE_SATURATION": "0", "KELMON_PSEUDO_MODEL": "0",
                "KELMON_HYPERTABLEAU": "0"}


def pairs(text):
    return [tuple(p.split(",")) for p in text.split()]


def groups(text):
    return [g.split(",") for g in text.split()]


def answer_in_subprocess(function, path, env):
    code = (f"import json, kelmon._native as n; a, f = n.{function}({path!r}); "
            "print(json.dumps([a, f]))")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=600,
                          env={**os.environ, **env}, check=True)
    answer, flag = json.loads(done.stdout)
    return short([p if function == "same_individuals" else tuple(p) for p in answer]), flag


# (function, axioms, expected answer, decided by a shortcut alone). Only the first row's shortcut
# (nothing can close) is no switch's: it is a reading of the axioms.
CASES = [
    # Nothing can close once individuals are one: no inequality, with no test at all.
    ("different_individuals",
     "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) ClassAssertion(:A :a) ClassAssertion(:B :b) "
     "ObjectPropertyAssertion(:r :a :c)", "", True),
    # A functional property would make the told-different x and y one: a KB run on {a, b} closes.
    ("different_individuals",
     "FunctionalObjectProperty(:p) ObjectPropertyAssertion(:p :a :x) ObjectPropertyAssertion(:p :b :y) "
     "DifferentIndividuals(:x :y) ClassAssertion(:C :c)", "a,b x,y", True),
    # a's successor is B, b's successors are not: made one they clash; the rest may all be one.
    ("different_individuals",
     "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:C ObjectAllValuesFrom(:r ObjectComplementOf(:B))) "
     "ClassAssertion(:A :a) ClassAssertion(:C :b) ClassAssertion(:A :c) ClassAssertion(:D :d)", "a,b b,c", True),
    # Within saturation's fragment: A and a successor in B together are empty, which no told
    # disjointness says; saturation with a and b renamed to one finds the clash.
    ("different_individuals",
     "SubClassOf(ObjectIntersectionOf(:A ObjectSomeValuesFrom(:r :B)) owl:Nothing) ClassAssertion(:A :a) "
     "ObjectPropertyAssertion(:r :b :e) ClassAssertion(:B :e) ClassAssertion(:C :c)", "a,b", True),
    # One model keeps every pair apart: nothing is the same.
    ("same_individuals",
     "FunctionalObjectProperty(:p) ObjectPropertyAssertion(:p :a :x) ClassAssertion(:A :b) "
     "ClassAssertion(ObjectComplementOf(:A) :c)", "", True),
    # A functional property forces x = y only through a's two edges: the model merges them, and a
    # run that keeps them apart closes.
    ("same_individuals",
     "FunctionalObjectProperty(:p) ObjectPropertyAssertion(:p :a :x) ObjectPropertyAssertion(:p :a :y) "
     "ClassAssertion(:A :b)", "x,y", True),
    # An at-most restriction over a class assertion: the KB run merges x and y too.
    ("same_individuals",
     "ClassAssertion(ObjectMaxCardinality(1 :p) :a) ObjectPropertyAssertion(:p :a :x) "
     "ObjectPropertyAssertion(:p :a :y) ClassAssertion(:B :b)", "x,y", True),
    # A's successor in C, B's successors outside it: the run with the root in A and B closes.
    ("disjoint_classes",
     "SubClassOf(:A ObjectSomeValuesFrom(:r :C)) SubClassOf(:B ObjectAllValuesFrom(:r ObjectComplementOf(:C)))",
     "A,B", True),
    # A lies in B or C and has an r-successor in E; B excludes D. Every other pair meets in some model's root.
    ("disjoint_classes",
     "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:A ObjectSomeValuesFrom(:r :E)) DisjointClasses(:B :D)", "B,D",
     True),
    # Below two disjoint classes: settled by the pair above them.
    ("disjoint_classes",
     "SubClassOf(:A :C) SubClassOf(:B :D) SubClassOf(:C ObjectSomeValuesFrom(:r :E)) "
     "SubClassOf(:D ObjectAllValuesFrom(:r ObjectComplementOf(:E)))", "A,B A,D B,C C,D", True),
]
IDS = ["different-nothing-closes", "different-functional", "different-kb-clash", "different-saturation",
       "same-model-apart", "same-functional", "same-at-most", "disjoint-pair-run", "disjoint-models-meet",
       "disjoint-below"]


def expected_of(function, text):
    return groups(text) if function == "same_individuals" else pairs(text)


@pytest.mark.parametrize("function, axioms, expected, by_shortcut", CASES, ids=IDS)
def test_default_route_answers_exactly(write_document, function, axioms, expected, by_shortcut):
    assert short(getattr(native, function)(write_document(axioms), **UNBOUNDED)) == (expected_of(function, expected),
                                                                                    False)


@pytest.mark.parametrize("function, axioms, expected, by_shortcut", CASES, ids=IDS)
def test_shortcuts_answer_without_the_tableau(write_document, function, axioms, expected, by_shortcut):
    answer = answer_in_subprocess(function, write_document(axioms), NO_TABLEAU)
    assert answer == (expected_of(function, expected), not by_shortcut)


@pytest.mark.parametrize("function, axioms, expected, by_shortcut", CASES, ids=IDS)
def test_the_tableau_answers_what_no_shortcut_does(write_document, function, axioms, expected, by_shortcut):
    path = write_document(axioms)
    # Told facts alone leave pairs open here; without the shortcuts and with a tableau that
    # builds no node, they stay open and the answer says so.
    if axioms != CASES[0][1]:
        assert answer_in_subprocess(function, path, {**NO_SHORTCUTS, **NO_TABLEAU})[1] is True
    assert answer_in_subprocess(function, path, NO_SHORTCUTS) == (expected_of(function, expected), False)


# (fixture under tests/data/pair_shortcuts, different individuals). Classes there name
# individuals, so the runs that make individuals one start from a copy of one model of
# them all; a functional or inverse-functional property leading to individuals that
# differ is read from the told edges. Only the property declared functional counts:
# w3 and w4 reach different individuals over a property that is not, and may be one.
FIXTURE_CASES = [
    ("functional_and_nominals.ofn", "m1,m2 red,white w1,w2 w1,w6 w2,w5 w5,w6 w7,w8"),
    # No grapes told different; a functional origin keeps chardonnay apart from chenin
    # and sauvignon, and gamay may be any grape.
    ("grapes_kept_apart.ofn", "chardonnay,chenin chardonnay,sauvignon north,south"),
    # No inequality, negation or at-most restriction is written, yet merging closes: a
    # count of two over nominals, or of three over a domain that nominals close.
    ("counted_nominals.ofn", "left,right"),
    ("closed_domain.ofn", "a,b a,c b,c"),
]


@pytest.mark.parametrize("name, expected", FIXTURE_CASES, ids=[c[0] for c in FIXTURE_CASES])
def test_different_individuals_from_copies_of_one_model(name, expected):
    path = os.path.join(os.path.dirname(__file__), "data", "pair_shortcuts", name)
    assert short(native.different_individuals(path, **UNBOUNDED)) == (pairs(expected), False)
    # Decided without the tableau, and the same pairs when only the tableau decides.
    assert answer_in_subprocess("different_individuals", path, NO_TABLEAU) == (pairs(expected), False)
    assert answer_in_subprocess("different_individuals", path, NO_SHORTCUTS) == (pairs(expected), False)


# (fixture, disjoint classes). Chardonnay's one grape is chardonnay, which the facts keep
# apart from both grapes WhiteLoire allows; Gamay's grape may be chenin, and Chardonnay's
# may be gamay, so neither of those pairs is disjoint.
DISJOINT_FIXTURE_CASES = [
    ("grapes_kept_apart.ofn", "Chardonnay,WhiteLoire"),
]


@pytest.mark.parametrize("name, expected", DISJOINT_FIXTURE_CASES, ids=[c[0] for c in DISJOINT_FIXTURE_CASES])
def test_disjoint_classes_with_named_individuals_kept_apart(name, expected):
    path = os.path.join(os.path.dirname(__file__), "data", "pair_shortcuts", name)
    assert short(native.disjoint_classes(path, **UNBOUNDED)) == (pairs(expected), False)
    assert answer_in_subprocess("disjoint_classes", path, NO_TABLEAU) == (pairs(expected), False)
    assert answer_in_subprocess("disjoint_classes", path, NO_SHORTCUTS) == (pairs(expected), False)
