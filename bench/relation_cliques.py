"""Families whose members a symmetric transitive role joins into one clique each,
as in family-tree ontologies: is_consistent and one class satisfiability test (both
carry every individual, the TBox naming one of them) for growing family sizes,
whole process, with the hypertableau closing the role clique by clique and the
individuals' edges once before a run (the default) and with both off (edge by edge).

Run: build/venv/bin/python bench/relation_cliques.py [SIZE ...]   (default 50 100 200)
Each family is a chain of parents with a sibling at every step; everyone is a Person,
has a father (functional, a sub-role of the parent role) and is Male or Female.
"""

import os
import sys
import tempfile

from whole_process import measured

LIMIT = 120
SETTINGS = {"cliques": {}, "edge by edge": {"KELMON_HYPER_SEED_CLOSURE": "0", "KELMON_HYPER_CLIQUES": "0"}}


def families(count, size):
    lines = [
        "Prefix(:=<http://example.org/fam#>)", "Ontology(<http://example.org/fam>",
        "SymmetricObjectProperty(:isRelationOf)", "TransitiveObjectProperty(:isRelationOf)",
        "SymmetricObjectProperty(:isSiblingOf)", "SubObjectPropertyOf(:isSiblingOf :isRelationOf)",
        "SubObjectPropertyOf(:hasParent :isRelationOf)", "TransitiveObjectProperty(:hasAncestor)",
        "SubObjectPropertyOf(:hasParent :hasAncestor)", "SubObjectPropertyOf(:hasFather :hasParent)",
        "FunctionalObjectProperty(:hasFather)",
        "SubClassOf(:Person ObjectUnionOf(:Male :Female))", "DisjointClasses(:Male :Female)",
        "SubClassOf(:Person ObjectSomeValuesFrom(:hasFather :Male))",
        "EquivalentClasses(:RelationOfFirst ObjectIntersectionOf(:Person ObjectHasValue(:isRelationOf :p0_0)))",
        "EquivalentClasses(:Descendant ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:hasAncestor :Person)))",
    ]
    for f in range(count):
        for i in range(size):
            lines.append(f"ClassAssertion(:Person :p{f}_{i})")
            if i >= 2:
                lines.append(f"ObjectPropertyAssertion(:hasParent :p{f}_{i} :p{f}_{i - 2})")
            if i % 2 == 1:
                lines.append(f"ObjectPropertyAssertion(:isSiblingOf :p{f}_{i} :p{f}_{i - 1})")
    lines.append(")")
    return "\n".join(lines) + "\n"


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [50, 100, 200]
    calls = {
        "is_consistent": "kelmon.is_consistent(p)",
        "is_class_satisfiable": "kelmon.is_class_satisfiable(p, 'http://example.org/fam#Descendant')",
    }
    print("| individuals | call | setting | wall s | CPU s | peak MiB | decided |")
    print("| ---: | --- | --- | ---: | ---: | ---: | --- |")
    with tempfile.TemporaryDirectory() as tmp:
        for size in sizes:
            path = os.path.join(tmp, f"families-{size}.ofn")
            with open(path, "w", encoding="utf-8") as f:
                f.write(families(1, size))
            for name, call in calls.items():
                for setting, switches in SETTINGS.items():
                    code = ("import sys, warnings, kelmon; warnings.simplefilter('error', kelmon.IncompleteQueryWarning); "
                            f"p = sys.argv[1]; print({call})")
                    old = {k: os.environ.get(k) for k in switches}
                    os.environ.update(switches)
                    try:
                        wall, cpu, mib, ok, _ = measured([sys.executable, "-c", code, path], LIMIT)
                    finally:
                        for k, v in old.items():
                            if v is None:
                                os.environ.pop(k, None)
                            else:
                                os.environ[k] = v
                    print(f"| {size} | {name} | {setting} | {wall:.2f} | {cpu:.2f} | {mib:.0f} | {'yes' if ok else 'no'} |",
                          flush=True)


if __name__ == "__main__":
    main()
