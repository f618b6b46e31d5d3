"""A single question beside the bulk answer it is part of, each a whole process: a
single question should cost no more than the bulk call. Also the calls on an ontology
without individuals that have nothing to find there (realize, materialize, diagnose)
beside its classification.

Run: build/venv/bin/python bench/single_vs_bulk.py
"""

import os
import sys

from whole_process import CORPUS, timed

LIMIT = 300
UB = "http://www.lehigh.edu/~zhp2/2004/0401/univ-bench.owl#"
WINE = "http://www.w3.org/TR/2003/PR-owl-guide-20031209/wine#"


def run(call):
    """Seconds and ok for `call` (a Python expression over kelmon) in a fresh interpreter."""
    return timed([sys.executable, "-c", f"import kelmon; r = {call}"], LIMIT)


def main():
    lubm = os.path.join(CORPUS, "lubm-university0.rdf")
    wine = os.path.join(CORPUS, "wine.rdf")
    galen = os.path.join(CORPUS, "galen.owx")
    rows = [
        ("lubm-university0", "instances_of FullProfessor", f"kelmon.instances_of({lubm!r}, {UB + 'FullProfessor'!r})",
         "realize", f"kelmon.realize({lubm!r})"),
        ("wine", "instances_of Wine", f"kelmon.instances_of({wine!r}, {WINE + 'Wine'!r})",
         "realize", f"kelmon.realize({wine!r})"),
        ("wine", "is_class_satisfiable Chianti", f"kelmon.is_class_satisfiable({wine!r}, {WINE + 'Chianti'!r})",
         "classify", f"kelmon.classify({wine!r})"),
        ("galen", "realize", f"kelmon.realize({galen!r})", "classify", f"kelmon.classify({galen!r})"),
        ("galen", "materialize_inferred_class_assertions",
         f"kelmon.materialize_inferred_class_assertions({galen!r})", "classify", f"kelmon.classify({galen!r})"),
        ("galen", "diagnose", f"kelmon.diagnose({galen!r})", "classify", f"kelmon.classify({galen!r})"),
        ("galen", "disjoint_classes", f"kelmon.disjoint_classes({galen!r})", "classify", f"kelmon.classify({galen!r})"),
        ("wine", "is_subclass_of Burgundy Beaujolais",
         f"kelmon.is_subclass_of({wine!r}, {WINE + 'Burgundy'!r}, {WINE + 'Beaujolais'!r})",
         "classify", f"kelmon.classify({wine!r})"),
    ]
    lines = ["| ontology | single call | s | bulk call | s | ratio |", "| --- | --- | --- | --- | --- | --- |"]
    for name, single, single_code, bulk, bulk_code in rows:
        s, s_ok = run(single_code)
        b, b_ok = run(bulk_code)
        mark = lambda t, ok: f"{t:.2f}" + ("" if ok else " (failed/limit)")  # noqa: E731
        lines.append(f"| {name} | {single} | {mark(s, s_ok)} | {bulk} | {mark(b, b_ok)} | {s / b:.2f} |")
        print(lines[-1], flush=True)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
