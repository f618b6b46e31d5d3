"""Corpus mutants: real ontologies with a few random axioms added, answered by kelmon's
routes and the peer.

The random documents of bench/differential.py are small and made of a fixed vocabulary;
these are the corpus ontologies themselves (their size, their modelling habits), each
with k axioms appended over its own classes, object properties and individuals (plus
three fresh individuals): subclass and equivalence axioms with restrictions, unions,
nominals and cardinalities, assertions, property axioms. Each mutant is answered by the
full routes of tests/differential_routes.py (is_consistent, classify, realize) and by the
peer; a disagreement keeps the mutant in the output folder and is printed. Mutants are
not shrunk: decide each by hand (a justification, or removing the added axioms one by
one).

Documents not in functional syntax are converted once with the OWL API (Debian's
libowlapi-java; bench/owl_convert/Convert.java). The peer gets an OWL/XML copy of each
mutant when it cannot read the base ontology's functional syntax. After conversion
dropped axioms, kelmon's answers are incomplete and only what it entails is compared.

Run: python bench/corpus_mutants.py [--bases koala.rdf,pizza.ofn,...] [--seeds 0:20]
                                    [--axioms 4] [--workers 2] [--out DIR]
"""

import argparse
import concurrent.futures
import glob
import json
import os
import random
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import differential_routes as routes  # noqa: E402
import shared_paths  # noqa: E402

# Too large for pair-by-pair comparison (galen, go-basic) or past the default deadline
# (roberts-family); lubm-university0 names no classes of its own.
DEFAULT_BASES = ("DUL.rdf", "bfo-core.ofn", "family.rdf", "food.rdf", "koala.rdf", "lubm-univ-bench.owx",
                 "mecheng.rdf", "pizza.ofn", "primer.owx", "sio.rdf", "wine.ofn")
KELMON_ROUTES = ("main", "tableau")
FRESH = "http://ex.org/mutant#"


def classpath(work):
    jars = ":".join(sorted(glob.glob("/usr/share/java/*.jar")))
    classes = os.path.join(work, "classes")
    if not os.path.exists(os.path.join(classes, "Convert.class")):
        os.makedirs(classes, exist_ok=True)
        subprocess.run(["javac", "-nowarn", "-cp", jars, "-d", classes,
                        os.path.join(ROOT, "bench", "owl_convert", "Convert.java")], check=True)
    return jars + ":" + classes


def convert(kind, source, target, work):
    subprocess.run(["java", "-cp", classpath(work), "Convert", kind, source, target],
                   check=True, capture_output=True, timeout=600)


def functional_copy(name, work):
    source = os.path.join(shared_paths.CORPUS, "ontologies", name)
    if name.endswith(".ofn"):
        return source
    target = os.path.join(work, os.path.splitext(name)[0] + ".ofn")
    if not os.path.exists(target):
        convert("ofn", source, target, work)
    return target


def peer_reads(path):
    """Does the peer parse this functional-syntax document without an error?"""
    with tempfile.TemporaryDirectory() as tmp:
        done = subprocess.run(["Konclude", "consistency", "-w", "2", "-i", path, "-o", os.path.join(tmp, "out")],
                              capture_output=True, text=True, timeout=300)
    return "{error}" not in done.stdout + done.stderr


def entities(text):
    classes = [c for c in routes.declared(text, "Class") if not c.startswith(routes.OWL)]
    return classes, routes.declared(text, "ObjectProperty"), routes.declared(text, "NamedIndividual")


def mutate(text, seed, k):
    """The document with k random axioms over its own signature appended; the axioms."""
    rnd = random.Random(seed)
    classes, properties, individuals = entities(text)
    fresh = [f"{FRESH}i{seed}_{n}" for n in range(3)]
    people = individuals + fresh

    def c():
        return f"<{rnd.choice(classes)}>"

    def p():
        return f"<{rnd.choice(properties)}>"

    def two(pool):  # two different entities: the OWL API would merge a repeated one
        a, b = rnd.sample(pool, 2)
        return f"<{a}> <{b}>"

    def i():
        return f"<{rnd.choice(people)}>"

    forms = [
        lambda: f"SubClassOf({c()} {c()})",
        lambda: f"SubClassOf({c()} ObjectComplementOf({c()}))",
        lambda: f"DisjointClasses({two(classes)})",
        lambda: f"EquivalentClasses({c()} ObjectUnionOf({two(classes)}))",
        lambda: f"SubClassOf(ObjectIntersectionOf({two(classes)}) {c()})",
        lambda: f"ClassAssertion({c()} {i()})",
        lambda: f"ClassAssertion(ObjectComplementOf({c()}) {i()})",
        lambda: f"EquivalentClasses({c()} ObjectOneOf({two(people)}))",
        lambda: f"DifferentIndividuals({two(people)})",
        lambda: f"SameIndividual({two(people)})",
    ]
    if properties:
        forms += [
            lambda: f"SubClassOf({c()} ObjectSomeValuesFrom({p()} {c()}))",
            lambda: f"SubClassOf({c()} ObjectAllValuesFrom({p()} {c()}))",
            lambda: f"SubClassOf({c()} ObjectMaxCardinality(1 {p()} {c()}))",
            lambda: f"SubClassOf({c()} ObjectMinCardinality(2 {p()} {c()}))",
            lambda: f"EquivalentClasses({c()} ObjectIntersectionOf({c()} ObjectSomeValuesFrom({p()} {c()})))",
            lambda: f"ObjectPropertyAssertion({p()} {i()} {i()})",
            lambda: f"SubClassOf({c()} ObjectHasValue({p()} {i()}))",
            lambda: f"ObjectPropertyDomain({p()} {c()})",
            lambda: f"ObjectPropertyRange({p()} {c()})",
            lambda: f"FunctionalObjectProperty({p()})",
            lambda: f"SymmetricObjectProperty({p()})",
        ]
        if len(properties) > 1:
            forms += [lambda: f"SubObjectPropertyOf({two(properties)})",
                      lambda: f"InverseObjectProperties({two(properties)})"]
    axioms = [rnd.choice(forms)() for _ in range(k)]
    declarations = [f"Declaration(NamedIndividual(<{x}>))" for x in fresh]
    end = text.rstrip().rfind(")")
    return text[:end] + "\n" + "\n".join(declarations + axioms) + "\n)\n", axioms


def run_mutant(base_name, base_path, peer_owx, seed, k, out, work, timeout):
    with open(base_path, encoding="utf-8") as f:
        text, added = mutate(f.read(), seed, k)
    name = f"{os.path.splitext(base_name)[0]}-m{seed}.ofn"
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        answers = {r: routes.run_route(r, path, timeout) for r in KELMON_ROUTES}
        if routes.peer_available():
            if peer_owx:
                owx = path[:-4] + ".owx"
                convert("owx", path, owx, work)
                answers[routes.PEER] = routes.run_peer(owx, routes.PEER_TIMEOUT, text)
            else:
                answers[routes.PEER] = routes.run_route(routes.PEER, path, timeout)
        found = routes.disagreements(answers)
        _, incomplete, _ = routes.merge(answers)
        if found:
            with open(os.path.join(out, name), "w", encoding="utf-8") as f:
                f.write(text)
    said = {r: a["facts"].get(next((key for key in a["facts"] if key.endswith("|consistent")), ""))
            for r, a in answers.items()}
    return {"mutant": name, "peer_input": "owx" if peer_owx else "ofn", "added": added, "consistent": said, "incomplete": incomplete,
            "disagreements": [[item, sources] for item, sources in found[:20]], "count": len(found)}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bases", default=",".join(DEFAULT_BASES), help="corpus ontology file names")
    p.add_argument("--seeds", default="0:10", help="first:last (last excluded), per base")
    p.add_argument("--axioms", type=int, default=4, help="axioms added to each mutant")
    p.add_argument("--workers", type=int, default=2)
    p.add_argument("--timeout", type=float, default=180, help="seconds for one route on one mutant")
    p.add_argument("--out", default="corpus-mutants")
    p.add_argument("--work", default=None, help="folder for converted copies (kept between runs)")
    args = p.parse_args()
    os.makedirs(args.out, exist_ok=True)
    work = args.work or os.path.join(args.out, "converted")
    os.makedirs(work, exist_ok=True)
    first, _, last = args.seeds.partition(":")
    bases = []
    for name in args.bases.split(","):
        path = functional_copy(name, work)
        bases.append((name, path, routes.peer_available() and not peer_reads(path)))
    jobs = [(name, path, owx, seed, args.axioms, args.out, work, args.timeout)
            for seed in range(int(first), int(last)) for name, path, owx in bases]
    found = 0
    with concurrent.futures.ProcessPoolExecutor(args.workers) as pool, \
            open(os.path.join(args.out, "log.jsonl"), "a", encoding="utf-8") as log:
        for record in pool.map(run_mutant, *zip(*jobs)):
            log.write(json.dumps(record) + "\n")
            log.flush()
            found += bool(record["count"])
            first_one = record["disagreements"][0] if record["disagreements"] else ""
            print(f"{record['mutant']}: {record['incomplete']} incomplete, {record['count']} disagreements"
                  + (f" {first_one}" if first_one else ""), flush=True)
    print(f"{len(jobs)} mutants, {found} with disagreements")


if __name__ == "__main__":
    main()
