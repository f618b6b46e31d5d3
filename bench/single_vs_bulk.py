"""A single question beside the bulk answer it is part of, each a whole process: a
single question should cost no more than the bulk call. Also the calls on an ontology
without individuals that have nothing to find there (realize, materialize, diagnose)
beside its classification.

Run: build/venv/bin/python bench/single_vs_bulk.py [--corpus | --pairs | --values | --expressions]
With --corpus, every corpus ontology (one syntax each) instead of the fixed rows:
is_class_satisfiable and is_subclass_of beside classify, and instances_of,
is_instance_of and class_expression_instances beside realize, about names picked
from the answers themselves (the middle class in IRI order and its first direct
subsumer; the middle individual in IRI order and its first most specific type).
With --pairs, the pair services under their default bounds beside the bulk call they
draw on: disjoint_classes beside classify, same_individuals and different_individuals
beside realize, on the corpus ontologies with individuals.
With --expressions, class-expression instance queries on wine beside realize (the row
shows how many instances came back and whether they came flagged incomplete).
With --values, object_property_values under its default bounds beside realize, on
the corpus ontologies with individuals (the row shows the size of the native answer
and whether it came flagged incomplete).
"""

import os
import sys

from whole_process import CORPUS, measured, timed

LIMIT = 300
UB = "http://www.lehigh.edu/~zhp2/2004/0401/univ-bench.owl#"
WINE = "http://www.w3.org/TR/2003/PR-owl-guide-20031209/wine#"


def run(call):
    """Seconds and ok for `call` (a Python expression over kelmon) in a fresh interpreter."""
    return timed([sys.executable, "-c", f"import kelmon; r = {call}"], LIMIT)


def run_printing(call):
    """(seconds, ok, what it printed) for `call`, which may print after `r = ...; `."""
    wall, _, _, ok, out = measured([sys.executable, "-c", f"import kelmon; r = {call}"], LIMIT)
    return wall, ok, out.strip()


# One syntax per ontology of the corpus.
CORPUS_FILES = ["DUL.rdf", "bfo-core.ofn", "family.omn", "food.owx", "galen.owx", "go-basic.ofn", "koala.omn",
                "lubm-univ-bench.owx", "lubm-university0.rdf", "mecheng.rdf", "pizza.ofn", "primer.owx",
                "roberts-family.owx", "sio.rdf", "wine.rdf"]
THING = "http://www.w3.org/2002/07/owl#Thing"


def picked_names(path):
    """(class, its first direct subsumer, individual, its first most specific type or None)."""
    import kelmon  # the harness's own answers only pick the names; they are not timed
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        taxonomy = kelmon.classify(path)
        named = sorted(c for c in taxonomy.classes if c != THING)
        cls = named[len(named) // 2]
        sup = (sorted(taxonomy.direct_subsumers(cls)) or [THING])[0]
        types = kelmon.realize(path)
    individual = sorted(types)[len(types) // 2] if types else None
    kind = (sorted(types[individual]) or [None])[0] if individual else None
    return cls, sup, individual, kind


def corpus_rows():
    """(ontology, single call, its code, bulk call, its code) over the corpus."""
    for name in CORPUS_FILES:
        path = os.path.join(CORPUS, name)
        cls, sup, individual, kind = picked_names(path)
        classify = f"kelmon.classify({path!r})"
        realize = f"kelmon.realize({path!r})"
        yield name, "is_class_satisfiable", f"kelmon.is_class_satisfiable({path!r}, {cls!r})", "classify", classify
        yield name, "is_subclass_of", f"kelmon.is_subclass_of({path!r}, {cls!r}, {sup!r})", "classify", classify
        if kind is None or kind == THING:
            continue
        yield name, "instances_of", f"kelmon.instances_of({path!r}, {kind!r})", "realize", realize
        yield name, "is_instance_of", f"kelmon.is_instance_of({path!r}, {kind!r}, {individual!r})", "realize", realize
        yield (name, "class_expression_instances", f"kelmon.class_expression_instances({path!r}, {'<' + kind + '>'!r})",
               "realize", realize)


PAIR_FILES = ["family.omn", "family.rdf", "koala.omn", "lubm-university0.rdf", "pizza.ofn", "primer.owx", "wine.rdf"]


def pair_rows():
    """(ontology, pair service, its code, bulk call, its code)."""
    for name in PAIR_FILES:
        path = os.path.join(CORPUS, name)
        classify = f"kelmon.classify({path!r})"
        realize = f"kelmon.realize({path!r})"
        for service, bulk in (("disjoint_classes", classify), ("same_individuals", realize),
                              ("different_individuals", realize)):
            # The native call returns (answer, incomplete): the row shows both.
            code = f"kelmon._native.{service}({path!r}); print(len(r[0]), 'incomplete' if r[1] else 'complete')"
            yield name, service, code, bulk.split("(")[0].split(".")[1], bulk


VALUE_FILES = ["family.omn", "lubm-university0.rdf", "mecheng.rdf", "primer.owx", "roberts-family.owx", "wine.rdf"]


def value_rows():
    """(ontology, object_property_values, its code, realize, its code)."""
    for name in VALUE_FILES:
        path = os.path.join(CORPUS, name)
        code = f"kelmon._native.object_property_values({path!r}); print(len(r[0]), 'incomplete' if r[1] else 'complete')"
        yield name, "object_property_values", code, "realize", f"kelmon.realize({path!r})"


# Whose instances realize(wine) has no class for; the peer's answers: 26, 93, 95
# (96 with MeursaultRegion, which the peer's own consistency check entails).
EXPRESSIONS = ["wine:Wine and not (wine:hasColor value wine:Red)", "wine:madeFromGrape max 1 owl:Thing",
               "wine:hasSugar only {wine:Dry}"]


def expression_rows():
    """(ontology, class_expression_instances, its code, realize, its code)."""
    wine = os.path.join(CORPUS, "wine.ofn")
    for ce in EXPRESSIONS:
        code = (f"kelmon._native._class_expression_instances_flagged({wine!r}, {ce!r}); "
                "print(len(r[0]), 'incomplete' if r[1] else 'complete')")
        yield "wine", f"class_expression_instances {ce}", code, "realize", f"kelmon.realize({wine!r})"


def fixed_rows():
    lubm = os.path.join(CORPUS, "lubm-university0.rdf")
    wine = os.path.join(CORPUS, "wine.rdf")
    galen = os.path.join(CORPUS, "galen.owx")
    pizza = os.path.join(CORPUS, "pizza.omn")
    wine_ofn = os.path.join(CORPUS, "wine.ofn")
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
        ("pizza", "class_expression_satisfiable owl:topObjectProperty some Pizza",
         f"kelmon.class_expression_satisfiable({pizza!r}, 'owl:topObjectProperty some Pizza')",
         "classify", f"kelmon.classify({pizza!r})"),
        ("wine", "class_expression_entailed_subclass WineBody, hasSugar only {Dry}",
         f"kelmon.class_expression_entailed_subclass({wine_ofn!r}, 'wine:WineBody', 'wine:hasSugar only {{wine:Dry}}')",
         "classify", f"kelmon.classify({wine_ofn!r})"),
    ]
    return rows


def main():
    args = sys.argv[1:]
    rows = (corpus_rows() if "--corpus" in args else pair_rows() if "--pairs" in args else
            value_rows() if "--values" in args else expression_rows() if "--expressions" in args else fixed_rows())
    bulk_seconds = {}
    lines = ["| ontology | single call | s | bulk call | s | ratio |", "| --- | --- | --- | --- | --- | --- |"]
    pairs = "--pairs" in args or "--values" in args or "--expressions" in args
    if pairs:
        lines = ["| ontology | pair service | s | pairs, flag | bulk call | s | ratio |",
                 "| --- | --- | --- | --- | --- | --- | --- |"]
    for name, single, single_code, bulk, bulk_code in rows:
        printed = None
        if pairs:
            s, s_ok, printed = run_printing(single_code)
        else:
            s, s_ok = run(single_code)
        if bulk_code not in bulk_seconds:
            bulk_seconds[bulk_code] = run(bulk_code)
        b, b_ok = bulk_seconds[bulk_code]
        mark = lambda t, ok: f"{t:.2f}" + ("" if ok else " (failed/limit)")  # noqa: E731
        shown = f" | {printed}" if pairs else ""
        lines.append(f"| {name} | {single} | {mark(s, s_ok)}{shown} | {bulk} | {mark(b, b_ok)} | {s / b:.2f} |")
        print(lines[-1], flush=True)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
