"""realize, instances_of and is_instance_of: both routes, the pseudo model on and off,
errors and their order, anonymous individuals, and a cross-check against the peer."""

import json
import os
import shutil
import subprocess
import sys
import warnings

import pytest

import kelmon
from peer_inputs import peer_readable
from shared_paths import CORPUS

X = "http://x/"
OWL = "http://www.w3.org/2002/07/owl#"
INCONSISTENT = "ontology is inconsistent; every assertion is trivially entailed"

# Every route: saturation where it applies, the tableau with and without a pseudo model.
ROUTES = [
    pytest.param({}, id="auto"),
    pytest.param({"KELMON_REALIZE_SATURATION": "0"}, id="tableau"),
    pytest.param({"KELMON_REALIZE_SATURATION": "0", "KELMON_PSEUDO_MODEL": "0"}, id="tableau-no-model"),
    pytest.param({"KELMON_REALIZE_PAIR_TIMEOUT_MS": "0", "KELMON_REALIZE_SATURATION": "0"}, id="tableau-unbounded"),
]


def document(tmp_path, axioms):
    p = tmp_path / "o.ofn"
    p.write_text(f"Prefix(:=<{X}>) Prefix(owl:=<{OWL}>) Ontology(<{X}o> {axioms})")
    return str(p)


def short(types):
    """{X+a: [X+A, X+B]} -> {'a': ['A', 'B']}, lists sorted."""
    return {k.removeprefix(X): sorted(t.removeprefix(X) for t in v) for k, v in types.items()}


@pytest.fixture(params=ROUTES)
def route(request, set_switch):
    for name, value in request.param.items():
        set_switch(name, value)
    return request.param


REALIZE_CASES = [
    ("el", "SubClassOf(:A :B) ClassAssertion(:A :a) ClassAssertion(:C :b) Declaration(NamedIndividual(:c))",
     {"a": ["A"], "b": ["C"], "c": []}),
    ("through_forall",
     "SubClassOf(:A ObjectAllValuesFrom(:r :C)) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b)",
     {"a": ["A"], "b": ["C"]}),
    ("case_split", "SubClassOf(owl:Thing ObjectUnionOf(:A :B)) ClassAssertion(ObjectComplementOf(:B) :a)",
     {"a": ["A"]}),
    ("equivalent_types_both_kept", "EquivalentClasses(:A :B) SubClassOf(:B :C) ClassAssertion(:C :a) "
     "ClassAssertion(:A :a)", {"a": ["A", "B"]}),
    ("existential_filler", "SubClassOf(ObjectSomeValuesFrom(:r :B) :D) ClassAssertion(:B :b) "
     "ObjectPropertyAssertion(:r :a :b)", {"a": ["D"], "b": ["B"]}),
    ("domain_of_a_property", "ObjectPropertyDomain(:r :D) SubClassOf(:D :E) ObjectPropertyAssertion(:r :a :b)",
     {"a": ["D"], "b": []}),
    # An assertion over the inverse states the named property the other way round.
    ("inverse_assertion", "ObjectPropertyDomain(:r :D) ObjectPropertyRange(:r :R) "
     "ObjectPropertyAssertion(ObjectInverseOf(:r) :a :b)", {"a": ["R"], "b": ["D"]}),
    ("anonymous_never_reported", "SubClassOf(:A :B) ClassAssertion(:A _:x) ObjectPropertyAssertion(:r :a _:x)",
     {"a": []}),
    ("no_individuals", "SubClassOf(:A :B)", {}),
    ("unsatisfiable_class_not_a_type", "SubClassOf(:U owl:Nothing) SubClassOf(:A :B) ClassAssertion(:A :a)",
     {"a": ["A"]}),
    # A model picks A or B for a: neither is a type.
    ("choice_is_not_a_type", "SubClassOf(owl:Thing ObjectUnionOf(:A :B)) ClassAssertion(:C :a)", {"a": ["C"]}),
    # The functional property merges b and c without a choice.
    ("forced_merge", "FunctionalObjectProperty(:r) ObjectPropertyAssertion(:r :a :b) "
     "ObjectPropertyAssertion(:r :a :c) ClassAssertion(:B :b) ClassAssertion(:C :c)",
     {"a": [], "b": ["B", "C"], "c": ["B", "C"]}),
    # The pseudo model puts a in A or in B; both give E, so only a run that keeps a out of E
    # (and closes) shows E; neither A nor B is a type.
    ("entailed_by_cases", "SubClassOf(:A :E) SubClassOf(:B :E) ClassAssertion(ObjectUnionOf(:A :B) :a) "
     "ClassAssertion(:C :a) ClassAssertion(ObjectUnionOf(:A :B) :b) ObjectPropertyAssertion(:r :a :b)",
     {"a": ["C", "E"], "b": ["E"]}),
    # Two of the three successors merge, which two is a choice: none takes B from b.
    ("merge_by_choice", "SubClassOf(:A ObjectMaxCardinality(2 :r)) ClassAssertion(:A :a) "
     "ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :a :c) ObjectPropertyAssertion(:r :a :d) "
     "ClassAssertion(:B :b)", {"a": ["A"], "b": ["B"], "c": [], "d": []}),
]


@pytest.mark.parametrize("axioms, expected", [c[1:] for c in REALIZE_CASES], ids=[c[0] for c in REALIZE_CASES])
def test_realize_gives_most_specific_types(tmp_path, route, axioms, expected):
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        assert short(kelmon.realize(document(tmp_path, axioms))) == expected


def pigeonhole(holes):
    """`holes` singleton classes, as many different individuals each in one of them, and q
    in one of them or in X: q is in X, and only an exhaustive search shows it."""
    union = " ".join(f":H{j}" for j in range(holes))
    pigeons = " ".join(f":p{i}" for i in range(holes))
    return ("".join(f"SubClassOf(:H{j} ObjectOneOf(:h{j})) " for j in range(holes)) +
            "".join(f"ClassAssertion(ObjectUnionOf({union}) :p{i}) " for i in range(holes)) +
            f"ClassAssertion(ObjectUnionOf({union} :X) :q) DifferentIndividuals({pigeons} :q)")


def test_realize_warns_when_a_test_ran_out_of_time(tmp_path, set_switch):
    set_switch("KELMON_REALIZE_PAIR_TIMEOUT_MS", "1")
    # Without a pseudo model every open class goes to a bounded test; with one, further
    # wedge runs settle this ontology (q in X) in a few seconds.
    set_switch("KELMON_PSEUDO_MODEL", "0")
    with pytest.warns(kelmon.IncompleteQueryWarning, match="kelmon.realize: an instance test ran out of time"):
        found = kelmon.realize(document(tmp_path, pigeonhole(8)))
    assert found[X + "q"] == []


INSTANCE_CASES = [
    ("el", "SubClassOf(:A :B) ClassAssertion(:A :a) ClassAssertion(:C :b) Declaration(NamedIndividual(:c))",
     "B", ["a"]),
    ("individual_order", "SubClassOf(:A :B) ClassAssertion(:A :z) ClassAssertion(:B :m) ClassAssertion(:A _:x)",
     "B", ["z", "m"]),
    ("through_forall", "SubClassOf(:A ObjectAllValuesFrom(:r :C)) ClassAssertion(:A :a) "
     "ObjectPropertyAssertion(:r :a :b)", "C", ["b"]),
    ("case_split", "SubClassOf(owl:Thing ObjectUnionOf(:A :B)) ClassAssertion(ObjectComplementOf(:B) :a) "
     "Declaration(NamedIndividual(:b))", "A", ["a"]),
    ("no_individuals", "SubClassOf(:A :B)", "B", []),
]


@pytest.mark.parametrize("axioms, cls, expected", [c[1:] for c in INSTANCE_CASES], ids=[c[0] for c in INSTANCE_CASES])
def test_instances_of_and_is_instance_of(tmp_path, route, axioms, cls, expected):
    path = document(tmp_path, axioms)
    assert kelmon.instances_of(path, X + cls) == [X + e for e in expected]
    realized = kelmon.realize(path)
    for individual in realized:
        assert kelmon.is_instance_of(path, X + cls, individual) is (individual.removeprefix(X) in expected)


def test_is_instance_of_follows_a_transitive_chain_to_a_nominal(monkeypatch):
    """CaliforniaWine ≡ Wine ⊓ ∃locatedIn.{CaliforniaRegion}, locatedIn transitive, and
    FormanCabernetSauvignon locatedIn NapaRegion locatedIn CaliforniaRegion. The tableau
    test alone did not finish in time and the answer was a silent False. Unbounded, so
    that the answer, not the machine's speed, decides the test."""
    monkeypatch.setenv("KELMON_REALIZE_PAIR_TIMEOUT_MS", "0")
    wine = os.path.join(CORPUS, "ontologies", "wine.rdf")
    ns = "http://www.w3.org/TR/2003/PR-owl-guide-20031209/wine#"
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        assert kelmon.is_instance_of(wine, ns + "CaliforniaWine", ns + "FormanCabernetSauvignon") is True
        assert kelmon.is_instance_of(wine, ns + "CaliforniaWine", ns + "MariettaZinfandel") is True
        assert kelmon.is_instance_of(wine, ns + "CaliforniaWine", ns + "ChateauMorgonBeaujolais") is False


_NODE_LIMIT_CHILD = """
import json, sys, warnings
import kelmon
path, cls, individual = sys.argv[1:]
with warnings.catch_warnings(record=True) as caught:
    warnings.simplefilter("always")
    answers = [kelmon.is_instance_of(path, cls, individual), kelmon.instances_of(path, cls),
               kelmon.realize(path)[individual]]
print(json.dumps([answers, [str(w.message) for w in caught if issubclass(w.category, kelmon.IncompleteQueryWarning)]]))
"""


def test_a_test_stopped_by_the_node_limit_is_flagged(tmp_path):
    """Without a deadline, a tableau test that the node limit stops is undecided: its
    "not an instance" comes with a warning. a is in Q through a chain of 12 successors,
    more nodes than the limit allows; the wedge, which would decide it, is off."""
    chain = "".join(f"SubClassOf(:A{i} ObjectSomeValuesFrom(:r :A{i + 1})) " for i in range(1, 12))
    query = ":A12"
    for _ in range(12):
        query = f"ObjectSomeValuesFrom(:r {query})"
    path = document(tmp_path, chain + f"EquivalentClasses(:Q {query}) "
                    "ClassAssertion(ObjectSomeValuesFrom(:r :A1) :a)")
    env = dict(os.environ, KELMON_MAX_NODES="4", KELMON_WEDGE_CONSISTENCY="0", KELMON_REALIZE_SATURATION="0",
               KELMON_REALIZE_PAIR_TIMEOUT_MS="0")
    done = subprocess.run([sys.executable, "-c", _NODE_LIMIT_CHILD, path, X + "Q", X + "a"], env=env,
                          capture_output=True, text=True, check=True, timeout=120)
    answers, messages = json.loads(done.stdout)
    assert answers == [False, [], []]
    assert [m.split(":")[0] for m in messages] == ["kelmon.is_instance_of", "kelmon.instances_of", "kelmon.realize"]
    assert all("hit a search bound" in m for m in messages)
    # With the default limit the same test decides.
    assert kelmon.is_instance_of(path, X + "Q", X + "a") is True


MEND_INCONSISTENT = ("SubClassOf(:A owl:Nothing) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
                     "ClassAssertion(:A :a)")


@pytest.mark.parametrize("axioms", [
    MEND_INCONSISTENT,
    "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)",
    "SubClassOf(owl:Thing owl:Nothing) Declaration(NamedIndividual(:a))",
    "SubClassOf(:A ObjectAllValuesFrom(:r owl:Nothing)) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b)",
], ids=["unsat_class_asserted", "disjoint_types", "top_below_bottom", "forall_nothing"])
def test_realize_refuses_an_inconsistent_ontology(tmp_path, route, axioms):
    with pytest.raises(kelmon.KelmonError, match="^" + INCONSISTENT + "$"):
        kelmon.realize(document(tmp_path, axioms))


INSTANCE_QUERIES = [
    pytest.param(lambda path: kelmon.instances_of(path, X + "B"), id="instances_of"),
    pytest.param(lambda path: kelmon.is_instance_of(path, X + "B", X + "a"), id="is_instance_of"),
    pytest.param(lambda path: kelmon.class_expression_instances(path, f"<{X}B>"), id="class_expression_instances"),
    pytest.param(lambda path: kelmon.instances_of(path, OWL + "Thing"), id="instances_of_thing"),
    pytest.param(lambda path: kelmon.is_instance_of(path, OWL + "Thing", X + "a"), id="is_instance_of_thing"),
    pytest.param(lambda path: kelmon.instances_of(path, OWL + "Nothing"), id="instances_of_nothing"),
]


@pytest.mark.parametrize("query", INSTANCE_QUERIES)
@pytest.mark.parametrize("axioms", [
    MEND_INCONSISTENT,
    "SubClassOf(:A owl:Nothing) ClassAssertion(:A :a) ClassAssertion(:C :b) Declaration(Class(:B))",
    "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)",
    "SubClassOf(owl:Thing owl:Nothing) Declaration(Class(:B)) Declaration(NamedIndividual(:a))",
    "SubClassOf(:A ObjectAllValuesFrom(:r owl:Nothing)) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b) "
    "Declaration(Class(:B))",
], ids=["unsat_class_asserted", "unsat_class_beside_other_facts", "disjoint_types", "top_below_bottom",
        "forall_nothing"])
def test_instance_queries_refuse_an_inconsistent_ontology(tmp_path, route, axioms, query):
    # Every route raises: an inconsistent ontology makes every individual an
    # instance of every class, and a list of some of them would be a wrong answer.
    path = document(tmp_path, axioms + " Declaration(Class(:B))")
    with pytest.raises(kelmon.KelmonError, match="^" + INCONSISTENT + "$"):
        query(path)


BOUND_CLASS_CASES = [
    ("individuals_only", "Declaration(NamedIndividual(:a)) Declaration(NamedIndividual(:b))", ["a", "b"]),
    ("typed_and_related", "ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b) Declaration(NamedIndividual(:c))",
     ["a", "b", "c"]),
    ("anonymous_left_out", "ClassAssertion(:A :a) ClassAssertion(:A _:x)", ["a"]),
    ("through_nominals", "EquivalentClasses(:A ObjectOneOf(:a :b)) SubClassOf(owl:Thing ObjectUnionOf(:A :C)) "
     "Declaration(NamedIndividual(:c))", ["a", "b", "c"]),
    ("no_individuals", "SubClassOf(:A :B)", []),
]


@pytest.mark.parametrize("axioms, expected", [c[1:] for c in BOUND_CLASS_CASES],
                         ids=[c[0] for c in BOUND_CLASS_CASES])
def test_thing_holds_of_every_named_individual_and_nothing_of_none(tmp_path, route, axioms, expected):
    path = document(tmp_path, axioms)
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        assert sorted(kelmon.instances_of(path, OWL + "Thing")) == [X + e for e in expected]
        assert kelmon.instances_of(path, OWL + "Nothing") == []
        for individual in expected:
            assert kelmon.is_instance_of(path, OWL + "Thing", X + individual) is True
            assert kelmon.is_instance_of(path, OWL + "Nothing", X + individual) is False
    with pytest.raises(kelmon.UnknownIndividualError, match=f"{X}nobody$"):
        kelmon.is_instance_of(path, OWL + "Thing", X + "nobody")


def test_unknown_class_and_individual(tmp_path):
    path = document(tmp_path, "ClassAssertion(:A :a)")
    with pytest.raises(kelmon.UnknownClassError, match=f"^{X}Nope$"):
        kelmon.instances_of(path, X + "Nope")
    with pytest.raises(kelmon.UnknownClassError, match=f"^{X}Nope$"):
        kelmon.is_instance_of(path, X + "Nope", X + "nobody")
    with pytest.raises(kelmon.UnknownIndividualError, match=f"^individual IRI not in ontology: {X}nobody$") as info:
        kelmon.is_instance_of(path, X + "A", X + "nobody")
    assert not isinstance(info.value, kelmon.UnknownClassError)


def test_an_unreadable_document_fails_first(tmp_path):
    bad = tmp_path / "bad.ofn"
    bad.write_text("Ontology(")
    for call in (lambda p: kelmon.realize(p), lambda p: kelmon.instances_of(p, X + "Nope"),
                 lambda p: kelmon.is_instance_of(p, X + "Nope", X + "nobody")):
        with pytest.raises(kelmon.ParseError):
            call(str(bad))
        with pytest.raises(FileNotFoundError):
            call(str(tmp_path / "missing.ofn"))


@pytest.mark.parametrize("call, message", [
    (lambda: kelmon.realize(), "path"),
    (lambda: kelmon.realize(3), "path"),
    (lambda: kelmon.instances_of("x.ofn"), "class_iri"),
    (lambda: kelmon.is_instance_of("x.ofn", "C", individual_iri=7), "individual_iri"),
])
def test_argument_errors_name_the_argument(call, message):
    with pytest.raises(TypeError, match=message):
        call()


def test_keyword_arguments(tmp_path):
    path = document(tmp_path, "SubClassOf(:A :B) ClassAssertion(:A :a)")
    assert kelmon.realize(path=path) == {X + "a": [X + "A"]}
    assert kelmon.instances_of(path=path, class_iri=X + "B") == [X + "a"]
    assert kelmon.is_instance_of(path=path, class_iri=X + "B", individual_iri=X + "a") is True


def test_docstrings():
    assert kelmon.realize.__doc__.endswith("Map each named individual to its most-specific entailed types.")
    assert kelmon.instances_of.__doc__.endswith("Named individuals entailed to be instances of `class_iri`.")
    assert kelmon.is_instance_of.__doc__.endswith("True iff `individual_iri` is an instance of `class_iri`.")


# --- cross-check against the peer on the corpus

PEER = shutil.which("Konclude")
RDF_TYPE = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"


def peer_types(path, tmp_path):
    """Every (individual, class) the peer's realization states, owl:Thing left out."""
    import xml.etree.ElementTree as ET

    path = peer_readable(path, str(tmp_path))
    out = tmp_path / "realization.owx"
    subprocess.run([PEER, "realization", "-w", "AUTO", "-i", path, "-o", str(out)], check=True,
                   capture_output=True, timeout=600)
    ns = {"o": "http://www.w3.org/2002/07/owl#"}
    types = {}
    for assertion in ET.parse(out).getroot().iter("{http://www.w3.org/2002/07/owl#}ClassAssertion"):
        cls = assertion.find("o:Class", ns)
        individual = assertion.find("o:NamedIndividual", ns)
        if cls is None or individual is None:
            continue
        c, i = cls.get("IRI"), individual.get("IRI")
        types.setdefault(i, set())
        if c != OWL + "Thing":
            types[i].add(c)
    return types


def reference_subsumptions(name):
    """Strict subsumptions (sub, sup) of the corpus reference; equivalent classes both ways."""
    stem = name.rsplit(".", 1)[0]
    with open(os.path.join(CORPUS, "reference", stem + ".subsumptions.tsv"), encoding="utf-8") as f:
        return {tuple(line.rstrip("\n").split("\t")) for line in f if line.strip() and not line.startswith("unsat")}


def most_specific(types, subsumptions):
    """The types no other type lies strictly below; equivalent types all stay."""
    def strictly_below(u, t):
        return (u, t) in subsumptions and (t, u) not in subsumptions
    return {t for t in types if not any(strictly_below(u, t) for u in types)}


def asserted_same(path):
    """The owl:sameAs statements of an RDF/XML document, as (subject, object) IRI pairs."""
    import xml.etree.ElementTree as ET

    rdf = "{http://www.w3.org/1999/02/22-rdf-syntax-ns#}"
    pairs = []
    for node in ET.parse(path).getroot().iter():
        for same in node.findall("{" + OWL + "}sameAs"):
            if node.get(rdf + "about") and same.get(rdf + "resource"):
                pairs.append((node.get(rdf + "about"), same.get(rdf + "resource")))
    return pairs


def spread_over_same(types, pairs):
    """The peer states the types of a group of same individuals under one member and
    gives the others owl:Thing alone; every member of a group gets the group's union."""
    group = {}
    for a, b in pairs:
        merged = group.get(a, {a}) | group.get(b, {b})
        for member in merged:
            group[member] = merged
    out = dict(types)
    for members in {frozenset(g) for g in group.values()}:
        union = set().union(*(types.get(m, set()) for m in members))
        for member in members:
            out[member] = union
    return out


@pytest.mark.skipif(PEER is None, reason="the peer reasoner (Konclude) is not installed")
@pytest.mark.parametrize("name", ["wine.rdf", "lubm-university0.rdf"])
def test_realize_agrees_with_the_peer(tmp_path, name):
    """Compares the most specific types: realize gives only those, the peer every type,
    reduced here through the corpus reference taxonomy. The one difference explained
    away is the peer's way with same individuals (spread_over_same)."""
    path = os.path.join(CORPUS, "ontologies", name)
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        ours = kelmon.realize(path)
    theirs = spread_over_same(peer_types(path, tmp_path), asserted_same(path))
    subsumptions = reference_subsumptions(name)
    expected = {i: most_specific(t, subsumptions) for i, t in theirs.items()}
    assert len(expected) > 200
    differences = {i: (sorted(set(ours.get(i, [])) - expected.get(i, set())),
                       sorted(expected.get(i, set()) - set(ours.get(i, []))))
                   for i in set(ours) | set(expected) if set(ours.get(i, [])) != expected.get(i, set())}
    assert differences == {}, "individual: (only ours, only the peer's)"


sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "bench"))
from lubm_copies import renamed, write_copies  # noqa: E402


def realize_lubm_copies(tmp_path, k):
    path = str(tmp_path / f"lubm{k}.owx")
    write_copies(k, path)
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        return path, kelmon.realize(path)


@pytest.mark.skipif(PEER is None, reason="the peer reasoner (Konclude) is not installed")
def test_realize_lubm_tbox_with_copies_agrees_with_the_peer(tmp_path):
    """The LUBM TBox over two renamed copies of university0's assertions: every type
    the TBox adds (Chair, Student, TeachingAssistant, ...) on some 3,000 individuals."""
    path, ours = realize_lubm_copies(tmp_path, 2)
    subsumptions = reference_subsumptions("lubm-univ-bench.owx")
    expected = {i: most_specific(t, subsumptions) for i, t in peer_types(path, tmp_path).items()}
    assert len(expected) > 3000
    differences = {i: (sorted(set(ours.get(i, [])) - expected.get(i, set())),
                       sorted(expected.get(i, set()) - set(ours.get(i, []))))
                   for i in set(ours) | set(expected) if set(ours.get(i, [])) != expected.get(i, set())}
    assert differences == {}, "individual: (only ours, only the peer's)"


def test_realize_lubm_copies_each_get_the_first_copys_types(tmp_path):
    """Copies share no individual, so each must come out as the first one does; and the
    TBox must show on them (a teaching assistant of a course is a TeachingAssistant)."""
    _, ours = realize_lubm_copies(tmp_path, 3)
    first = {i: sorted(t) for i, t in ours.items() if not i.startswith("http://c")}
    assert len(first) > 1500 and len(ours) == 3 * len(first)
    for copy in (1, 2):
        assert {i: sorted(ours[renamed(i, copy)]) for i in first} == first
    ub = "http://www.lehigh.edu/~zhp2/2004/0401/univ-bench.owl#"
    kinds = {t.removeprefix(ub) for types in first.values() for t in types}
    assert {"Chair", "TeachingAssistant", "ResearchAssistant", "UndergraduateStudent"} <= kinds


def nominal_fan(count):
    """`count` individuals each with a successor that is b (a nominal filler), so every
    successor merges into b's node: b gets C from each and D from the last."""
    return ("SubClassOf(:A ObjectSomeValuesFrom(:r ObjectIntersectionOf(ObjectOneOf(:b) :C))) "
            "SubClassOf(:L ObjectSomeValuesFrom(:r ObjectIntersectionOf(ObjectOneOf(:b) :D))) "
            "SubClassOf(ObjectIntersectionOf(:C :D) :E) Declaration(NamedIndividual(:b)) " +
            "".join(f"ClassAssertion(:A :a{i}) " for i in range(count - 1)) + f"ClassAssertion(:L :a{count - 1})")


NOMINAL_MERGE_CASES = [
    ("one_individual", nominal_fan(1), {"a0": ["L"], "b": ["D"]}),
    ("many_individuals", nominal_fan(60), {**{f"a{i}": ["A"] for i in range(59)}, "a59": ["L"], "b": ["C", "D", "E"]}),
    # b's node is merged into c's from the start: the filler must find it there.
    ("filler_merged_at_the_start", nominal_fan(30) + " SameIndividual(:b :c)",
     {**{f"a{i}": ["A"] for i in range(29)}, "a29": ["L"], "b": ["C", "D", "E"], "c": ["C", "D", "E"]}),
]


@pytest.mark.parametrize("axioms, expected", [c[1:] for c in NOMINAL_MERGE_CASES],
                         ids=[c[0] for c in NOMINAL_MERGE_CASES])
def test_realize_merges_nominal_successors_into_the_individual(tmp_path, route, axioms, expected):
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        assert short(kelmon.realize(document(tmp_path, axioms))) == expected


@pytest.mark.parametrize("cls", ["FullProfessor", "Chair", "Student", "Faculty", "TeachingAssistant", "Person"])
def test_instances_of_on_the_lubm_tbox_agrees_with_realize(tmp_path, cls):
    """A single question reads the same model as the bulk answer, and gives what it gives:
    the individuals with a most specific type at or below the class."""
    path, realized = realize_lubm_copies(tmp_path, 1)
    ub = "http://www.lehigh.edu/~zhp2/2004/0401/univ-bench.owl#"
    below = reference_subsumptions("lubm-univ-bench.owx")
    expected = {i for i, types in realized.items() if any(t == ub + cls or (t, ub + cls) in below for t in types)}
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        found = kelmon.instances_of(path, ub + cls)
    assert expected and set(found) == expected and len(found) == len(expected)


# Without individuals realization has nothing to list; it must still refuse an
# inconsistent TBox, including one only a case split shows.
NO_INDIVIDUAL_CASES = [
    ("consistent", "SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:r :A))", None),
    ("told_empty_top", "SubClassOf(owl:Thing :A) SubClassOf(:A owl:Nothing)", INCONSISTENT),
    ("empty_top_by_cases", "SubClassOf(owl:Thing ObjectUnionOf(:A :B)) SubClassOf(:A owl:Nothing) "
     "SubClassOf(:B owl:Nothing)", INCONSISTENT),
    ("empty_top_through_a_successor", "SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :A)) "
     "SubClassOf(:A ObjectAllValuesFrom(ObjectInverseOf(:r) owl:Nothing))", INCONSISTENT),
]


@pytest.mark.parametrize("call", [kelmon.realize, kelmon.materialize_inferred_class_assertions],
                         ids=["realize", "materialize_inferred_class_assertions"])
@pytest.mark.parametrize("axioms, error", [c[1:] for c in NO_INDIVIDUAL_CASES], ids=[c[0] for c in NO_INDIVIDUAL_CASES])
def test_realize_without_individuals(tmp_path, route, call, axioms, error):
    path = document(tmp_path, axioms)
    if error is None:
        with warnings.catch_warnings():
            warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
            assert len(call(path)) == 0
    else:
        with pytest.raises(kelmon.KelmonError, match="^" + error + "$"):
            call(path)
