"""Ontologies whose id-pair tables once grew without bound: each runs in a child
process under an address-space cap, so that a table that collapses again fails
the test with a MemoryError instead of exhausting the machine."""

import json
import os
import resource
import subprocess
import sys

import pytest

X = "http://x/"
# Far above what these small inputs need, far below what a collapsing table takes.
ADDRESS_SPACE_CAP = 4_000_000_000


def ofn(axioms):
    return f"Prefix(:=<{X}>)\nOntology(<{X}o>\n" + "\n".join(axioms) + "\n)\n"


def two_inverses_of_one_role(n=100):
    return ofn([f"Declaration(Class(:C{i}))" for i in range(1, n + 1)] +
               ["InverseObjectProperties(:r :s)", "InverseObjectProperties(:t :s)",
                "EquivalentClasses(:A ObjectUnionOf(:B :D))"])


def different_individuals(n):
    return ofn(["DifferentIndividuals(" + " ".join(f":i{i}" for i in range(1, n + 1)) + ")"])


def disjoint_classes_and_a_union(n=140):
    return ofn(["DisjointClasses(" + " ".join(f":C{i}" for i in range(1, n + 1)) + ")",
                "EquivalentClasses(:A ObjectUnionOf(:B :D))"])


CHILD = """
import json, sys, kelmon
path, bounds = sys.argv[1], json.loads(sys.argv[2])
c = kelmon.classify(path, **bounds)
pairs = sorted([a, b] for a in c.classes for b in c.classes if a != b and c.is_subclass(a, b))
print(json.dumps({"complete": c.complete, "timed_out": c.timed_out_pairs, "classes": len(c.classes),
                  "unsat": c.unsatisfiable, "pairs": pairs, "consistent": kelmon.is_consistent(path),
                  "different": len(kelmon.different_individuals(path))}))
"""


def cap_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE_CAP, ADDRESS_SPACE_CAP))


def run_capped(path, bounds):
    out = subprocess.run([sys.executable, "-c", CHILD, str(path), json.dumps(bounds)], capture_output=True,
                         preexec_fn=cap_address_space, timeout=600)
    assert out.returncode == 0, out.stderr.decode()[-2000:]
    return json.loads(out.stdout)


UNION = [[X + "B", X + "A"], [X + "D", X + "A"]]
CASES = [
    # name, document, declared classes, entailed pairs, told different pairs
    ("two_inverses_of_one_role", two_inverses_of_one_role(), 103, UNION, 0),
    ("131_different_individuals", different_individuals(131), 0, [], 131 * 130 // 2),
    ("130_different_individuals", different_individuals(130), 0, [], 130 * 129 // 2),
    ("140_disjoint_classes_and_a_union", disjoint_classes_and_a_union(), 143, UNION, 0),
]


@pytest.mark.parametrize("bounds", [{}, dict(per_pair_timeout_ms=0, global_deadline_ms=0)],
                         ids=["default", "unbounded"])
@pytest.mark.parametrize("name, document, classes, pairs, different", CASES, ids=[c[0] for c in CASES])
def test_many_id_pairs_classify_in_bounded_memory(tmp_path, name, document, classes, pairs, different, bounds):
    path = tmp_path / f"{name}.ofn"
    path.write_text(document, encoding="utf-8")
    got = run_capped(path, bounds)
    # Under the default (wall-clock) bounds a loaded machine may cut a pair test; the
    # answer must then say so and still invent nothing. Unbounded, it must be whole.
    if bounds:
        assert got["complete"] is True and got["timed_out"] == 0
    assert got["classes"] == classes
    assert got["unsat"] == []
    if got["complete"]:
        assert got["pairs"] == sorted(pairs)
    else:
        assert got["timed_out"] > 0 and all(p in pairs for p in got["pairs"])
    assert got["consistent"] is True
    assert got["different"] == different


SATURATION_CHILD = """
import json, sys, warnings, kelmon
warnings.simplefilter("ignore")
c = kelmon.classify(sys.argv[1], **json.loads(sys.argv[2]))
print(json.dumps({"complete": c.complete, "pairs": sorted([a, b] for a in c.classes for b in c.classes
                                                          if a != b and c.is_subclass(a, b))}))
"""


@pytest.mark.parametrize("bounds", [dict(saturation_only=True), dict(saturation_only=True, global_deadline_ms=0),
                                    dict(per_pair_timeout_ms=0, global_deadline_ms=0)],
                         ids=["saturation-only", "saturation-only-unbounded", "unbounded"])
def test_a_saturation_past_the_memory_budget_stops_and_says_so(tmp_path, bounds):
    # A chain of 300 subclass axioms entails 45,150 pairs, derived one queued
    # item at a time. Any process is over one MiB (the budget is read once per
    # process): the saturation stops at its first look at the budget, and the
    # answer must say it is cut short and hold only entailed pairs.
    n = 300
    path = tmp_path / "chain.ofn"
    path.write_text(ofn([f"SubClassOf(:C{i} :C{i + 1})" for i in range(n)]), encoding="utf-8")
    exact = sorted([X + f"C{i}", X + f"C{j}"] for i in range(n + 1) for j in range(i + 1, n + 1))

    def run(**env):
        out = subprocess.run([sys.executable, "-c", SATURATION_CHILD, str(path), json.dumps(bounds)],
                             env=dict(os.environ, **env), capture_output=True, preexec_fn=cap_address_space,
                             timeout=600)
        assert out.returncode == 0, out.stderr.decode()[-2000:]
        return json.loads(out.stdout)

    whole = run()
    assert whole["complete"] is True and whole["pairs"] == exact
    cut = run(KELMON_MEMORY_BUDGET_MB="1")
    assert cut["complete"] is False
    assert set(map(tuple, cut["pairs"])) < set(map(tuple, exact))


# Every call that can flag its answer, on the chain with a few facts: (name, call).
# The child prints each answer (lists sorted) and whether it warned.
FLAGGED_CHILD = """
import json, sys, warnings, kelmon
p, X = sys.argv[1], "http://x/"
q = ["subclass", X + "C0", X + "C300"]
calls = {
    "is_consistent": lambda: kelmon.is_consistent(p),
    "is_class_satisfiable": lambda: kelmon.is_class_satisfiable(p, X + "C3"),
    "is_subclass_of": lambda: kelmon.is_subclass_of(p, X + "C0", X + "C300"),
    "is_instance_of": lambda: kelmon.is_instance_of(p, X + "C300", X + "a"),
    "instances_of": lambda: kelmon.instances_of(p, X + "C300"),
    "realize": lambda: sorted([k, sorted(v)] for k, v in kelmon.realize(p).items()),
    "justify_all": lambda: kelmon.justify_all(p, q),
    "repair": lambda: kelmon.repair(p, q),
    "diagnose": lambda: kelmon.diagnose(p),
    "class_expression_satisfiable": lambda: kelmon.class_expression_satisfiable(p, "<http://x/C3>"),
    "class_expression_entailed_subclass":
        lambda: kelmon.class_expression_entailed_subclass(p, "<http://x/C0>", "<http://x/C300>"),
    "class_expression_instances": lambda: kelmon.class_expression_instances(p, "<http://x/C300>"),
    "disjoint_classes": lambda: kelmon.disjoint_classes(p),
    "same_individuals": lambda: kelmon.same_individuals(p),
    "different_individuals": lambda: kelmon.different_individuals(p),
    "object_property_values": lambda: kelmon.object_property_values(p),
    "data_property_values": lambda: kelmon.data_property_values(p),
}
for name in ["materialize_inferred_subclass_axioms", "materialize_inferred_class_assertions",
             "materialize_inferred_property_assertions", "materialize_inferred_data_property_assertions",
             "materialize_inferred_subobjectproperty_axioms", "materialize_inferred_subdataproperty_axioms",
             "materialize_existential_successors"]:
    calls[name] = (lambda f: lambda: f(p))(getattr(kelmon, name))
out = {}
for name, call in calls.items():
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        try:
            answer = call()
        except MemoryError:
            answer = "MemoryError"
    if isinstance(answer, list):
        answer = sorted(json.loads(json.dumps(answer)))
    out[name] = [json.loads(json.dumps(answer)), any(w.category is kelmon.IncompleteQueryWarning for w in seen)]
print(json.dumps(out))
"""


def test_calls_past_the_memory_budget_answer_undecided_and_say_so(tmp_path):
    # One MiB is spent before any call starts, so every saturation stops at its
    # first look at the budget. A call that can flag its answer must then give
    # an answer that invents nothing, flagged, never a MemoryError.
    n = 300
    path = tmp_path / "chain.ofn"
    path.write_text(
        "Prefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\n" + ofn(
            [f"SubClassOf(:C{i} :C{i + 1})" for i in range(n)] +
            ["ClassAssertion(:C0 :a)", "ObjectPropertyAssertion(:r :a :b)", "SubObjectPropertyOf(:r :s)",
             'DataPropertyAssertion(:d :a "1"^^xsd:integer)', "SubDataPropertyOf(:d :e)",
             "ClassAssertion(ObjectSomeValuesFrom(:r :C5) :b)"]),
        encoding="utf-8")

    def run(**env):
        out = subprocess.run([sys.executable, "-c", FLAGGED_CHILD, str(path)], env=dict(os.environ, **env),
                             capture_output=True, preexec_fn=cap_address_space, timeout=600)
        assert out.returncode == 0, out.stderr.decode()[-2000:]
        return json.loads(out.stdout)

    exact = run()
    cut = run(KELMON_MEMORY_BUDGET_MB="1")
    assert sorted(cut) == sorted(exact)
    # The flags of an undecided answer: what no missing fact can overturn.
    undecided_true = {"is_consistent", "is_class_satisfiable", "class_expression_satisfiable"}
    for name, (answer, warned) in cut.items():
        whole, whole_warned = exact[name]
        assert whole != "MemoryError" and not whole_warned, name
        assert answer != "MemoryError", name
        if answer == whole:
            continue
        assert warned, name
        if isinstance(whole, bool):
            assert answer is (name in undecided_true), name
        elif name == "diagnose":
            assert answer[0] is True and set(map(str, answer[1])) <= set(map(str, whole[1])), name
        else:
            assert all(item in whole for item in answer), name
    # The chain's pairs and the instance need the saturation: the budget must show.
    assert cut["is_subclass_of"] == [False, True] and cut["instances_of"] == [[], True]
