"""is_class_satisfiable, asked one class at a time, answers what classification's
unsatisfiable set says for every class of small ontologies: with nominals, with
facts, with an inconsistent ABox, and with a nominal clash no class reaches."""

import os

import pytest

import kelmon
from answer_checks import complete_answers

HERE = os.path.dirname(os.path.abspath(__file__))
P = "http://example.org/s#"

HEADER = f"Prefix(:=<{P}>)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\nOntology(<http://example.org/s>\n"

INLINE = {
    # Nominals in the TBox beside facts: A is forced into {a}, and a is told not B.
    "nominal_facts": """
Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C)) Declaration(Class(:D))
Declaration(ObjectProperty(:r)) Declaration(NamedIndividual(:a)) Declaration(NamedIndividual(:b))
SubClassOf(:A ObjectOneOf(:a))
ClassAssertion(ObjectComplementOf(:B) :a)
SubClassOf(:C ObjectIntersectionOf(:A :B))
SubClassOf(:D ObjectSomeValuesFrom(:r :C))
ClassAssertion(:A :b)
""",
    # The facts clash: every class is unsatisfiable.
    "inconsistent_abox": """
Declaration(Class(:A)) Declaration(Class(:B)) Declaration(NamedIndividual(:a))
DisjointClasses(:A :B)
ClassAssertion(:A :a) ClassAssertion(:B :a)
""",
    # The universal role carries A's restriction to the facts: A has no instance.
    "universal_role": """
Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C)) Declaration(Class(:D))
Declaration(NamedIndividual(:c))
SubClassOf(:A ObjectAllValuesFrom(owl:topObjectProperty :B))
DisjointClasses(:B :C)
ClassAssertion(:C :c)
""",
    # Disjunction and cardinality: E needs two r-successors in F, at most one exists.
    "counting": """
Declaration(Class(:E)) Declaration(Class(:F)) Declaration(Class(:G)) Declaration(Class(:H))
Declaration(ObjectProperty(:r)) Declaration(NamedIndividual(:c))
SubClassOf(:E ObjectMinCardinality(2 :r :F))
SubClassOf(:E ObjectMaxCardinality(1 :r))
SubClassOf(:G ObjectUnionOf(:E :H))
SubClassOf(:H ObjectAllValuesFrom(:r owl:Nothing))
SubClassOf(:H ObjectSomeValuesFrom(:r :F))
ClassAssertion(:F :c)
""",
}

FILES = ["abox_clash.ofn", "explain_unsat.ofn", "diagnose_edges.ofn", "owl1_enumerations.rdf"]


def _paths(tmp_dir):
    out = {}
    for name, body in INLINE.items():
        path = os.path.join(tmp_dir, name + ".ofn")
        with open(path, "w") as f:
            f.write(HEADER + body + ")\n")
        out[name] = path
    for name in FILES:
        out[name] = os.path.join(HERE, "data", name)
    return out


# Classification's per-class labels leave the facts out and so miss what the
# universal role carries to them; the verdict table below pins that case.
CASES = [n for n in INLINE if n != "universal_role"] + FILES


@pytest.fixture(scope="module")
def paths(tmp_path_factory):
    return _paths(str(tmp_path_factory.mktemp("single_sat")))


@pytest.mark.parametrize("name", CASES)
def test_single_answers_agree_with_classification(paths, name):
    path = paths[name]
    bulk = kelmon.classify(path, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert bulk.complete
    classes = list(bulk.classes)
    # An inconsistent ontology lets no class have instances.
    unsat = set(classes) if bulk.inconsistent else set(bulk.unsatisfiable)
    with complete_answers():
        single = {c: kelmon.is_class_satisfiable(path, c) for c in classes}
    assert {c for c, sat in single.items() if not sat} == unsat


# The expected verdicts, so that a route answering wrongly everywhere (and a
# classification agreeing with it) still fails.
EXPECTED = [
    ("nominal_facts", "A", True),
    ("nominal_facts", "C", False),
    ("nominal_facts", "D", False),
    ("nominal_facts", "B", True),
    ("inconsistent_abox", "A", False),
    ("universal_role", "A", False),
    ("universal_role", "D", True),
    ("counting", "E", False),
    ("counting", "H", False),
    ("counting", "G", False),
    ("counting", "F", True),
]


@pytest.mark.parametrize("name,cls,expected", EXPECTED, ids=[f"{c[0]}-{c[1]}" for c in EXPECTED])
def test_known_verdicts(paths, name, cls, expected):
    with complete_answers():
        assert kelmon.is_class_satisfiable(paths[name], P + cls) is expected


DIAGNOSE_FILES = ["abox_clash.ofn", "explain_unsat.ofn", "diagnose_edges.ofn", "owl1_enumerations.rdf", "inconsistent.ofn"]


@pytest.mark.parametrize("name", [n for n in INLINE if n != "universal_role"] + DIAGNOSE_FILES)
def test_diagnose_finds_what_classification_finds(paths, tmp_path, name):
    path = paths.get(name) or os.path.join(HERE, "data", name)
    bulk = kelmon.classify(path, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert bulk.complete
    consistent, roots, derived = kelmon.diagnose(path)
    assert consistent is not bulk.inconsistent
    if not consistent:
        assert roots == [] and derived == []
        return
    assert set(roots) | {c for c, _ in derived} == set(bulk.unsatisfiable)
    # A derived class rests on roots only.
    assert all(set(under) <= set(roots) and under for _, under in derived)
