"""How a test's cost grows with the individuals it carries. The TBox names a nominal
(K ≡ {a, b}), so every test carries the whole ABox; Thing ⊑ A ⊔ B puts a choice on
every node, W counts one data value, and each of n individuals is an E with 30
successors. A test should cost no worse than linearly in n.

Rows, each a whole process (a cell marked failed ran past its limit, failed, or
for classify ended incomplete): is_class_satisfiable(owl:Thing) (the completion tableau
over the whole graph), is_class_satisfiable(W) (the knowledge base with one more
individual), and classify, beside the peer's classification; the last line is the
growth exponent of each column between the first and the last n.

Run: build/venv/bin/python bench/abox_individuals.py [n ...]   (default 50 100 200 300)
"""

import math
import os
import sys
import tempfile

from whole_process import kelmon, measured, peer

NS = "http://ex.org/r#"
THING = "http://www.w3.org/2002/07/owl#Thing"
LIMIT = 300


def document(n):
    somes = " ".join(f"ObjectSomeValuesFrom(:p :X{i})" for i in range(1, 31))
    facts = "\n".join(f"ClassAssertion(:E :e{i})" for i in range(1, n + 1))
    return f"""Prefix(:=<{NS}>)
Prefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)
Prefix(owl:=<http://www.w3.org/2002/07/owl#>)
Ontology(<http://ex.org/r>
Declaration(DataProperty(:v))
Declaration(ObjectProperty(:p))
EquivalentClasses(:K ObjectOneOf(:a :b))
SubClassOf(owl:Thing ObjectUnionOf(:A :B))
SubClassOf(:W DataExactCardinality(1 :v xsd:double))
SubClassOf(:E ObjectIntersectionOf({somes}))
{facts}
)
"""


def classify(path):
    """(seconds, ok): ok only when the classification finished complete."""
    code = "import kelmon, sys; print(kelmon.classify(sys.argv[1]).complete)"
    wall, _, _, ok, out = measured([sys.executable, "-W", "ignore", "-c", code, path], LIMIT)
    return wall, ok and out.strip() == "True"


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [50, 100, 200, 300]
    columns = ["satisfiable Thing", "satisfiable W", "classify", "Konclude classify"]
    print(f"| individuals | {' | '.join(columns)} |")
    print(f"| --- |{' --- |' * len(columns)}")
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for n in sizes:
            path = os.path.join(tmp, f"abox{n}.ofn")
            with open(path, "w", encoding="utf-8") as f:
                f.write(document(n))
            out = os.path.join(tmp, "peer.out")
            cells = [kelmon("is_class_satisfiable", path, THING, limit=LIMIT),
                     kelmon("is_class_satisfiable", path, NS + "W", limit=LIMIT),
                     classify(path),
                     peer("classification", "-w", "AUTO", "-i", path, "-o", out, limit=LIMIT)]
            rows.append([s for s, _ in cells])
            shown = [f"{s:.2f}" + ("" if ok else " (failed/limit)") for s, ok in cells]
            print(f"| {n} | {' | '.join(shown)} |", flush=True)
    if len(rows) > 1:
        span = math.log(sizes[-1] / sizes[0])
        growth = [math.log(max(b, 1e-3) / max(a, 1e-3)) / span for a, b in zip(rows[0], rows[-1])]
        print(f"| exponent | {' | '.join(f'{g:.2f}' for g in growth)} |")


if __name__ == "__main__":
    main()
