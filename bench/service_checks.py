"""Service checks: the individual, property and explanation services of kelmon on random
ontologies, each answer settled by a consistency test of its own.

bench/differential.py compares consistency, classification and types. This covers what
it does not: instances_of, realize and materialize_inferred_class_assertions,
class_expression_instances, object_property_values and
materialize_inferred_property_assertions, same_individuals, different_individuals,
object_property_hierarchy, materialize_inferred_subobjectproperty_axioms,
disjoint_object_properties, and justify_all / repair / diagnose.

Every service answer becomes items ("type a C", "pv a p b", "same a b", "diff a b",
"subprop p q", "disjprop p q", "ce a EXPR"), each with the document that is inconsistent
exactly when the item is entailed (a : ¬C, a negative property assertion, DifferentIndividuals,
fresh x, y with p(x, y) and ¬q(x, y), ...). Each route (default, the tableau alone,
realization by tableau) answers the services in a sandboxed process; the reductions are
answered by kelmon's is_consistent and by the peer (Konclude consistency). A complete
answer that the peer and kelmon's own reduction both contradict is a finding; where the two
oracles disagree the item is printed for settling by hand (the peer has known faults).

Explanations: for a few entailed items (and subsumptions from classify), every
justification of justify_all must entail the item on its own and lose it without any one of
its axioms; every repair of repair must, removed from the document, lose the item; diagnose
must name exactly the unsatisfiable classes. Each of these is a reduction again, answered
by both oracles.

Run: python bench/service_checks.py [--seeds 0:50] [--features ...] [--workers 2] [--out DIR]
"""

import argparse
import concurrent.futures
import json
import os
import sys
import tempfile
import warnings

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import differential_routes as routes  # noqa: E402
import random_ontology as gen  # noqa: E402

NS = gen.NS
ROUTES = {"main": {}, "tableau": {"KELMON_HYPERTABLEAU": "0"}, "realize-tableau": {"KELMON_REALIZE_SATURATION": "0"}}
DEFAULT_FEATURES = "bool,card,nominal,self,inverse,roleaxioms,chain,toprole,abox"
BOUNDS = {"per_pair_timeout_ms": 5000, "global_deadline_ms": 60000}
# Services documented as told or as a sound under-approximation: only what they list is checked.
SOUND_ONLY = {"materialize_inferred_property_assertions", "object_property_hierarchy",
              "materialize_inferred_subobjectproperty_axioms", "disjoint_object_properties"}


def full(name):
    return NS + name[1:] if name.startswith(":") else name


def local(iri):
    return ":" + iri[len(NS):] if iri.startswith(NS) else iri


# --- the services, in process


def _call(fn, *args, **kwargs):
    import kelmon
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            out = fn(*args, **kwargs)
        except Exception as e:  # noqa: BLE001 - the kind of error is the answer
            return None, False, f"{type(e).__name__}: {e}"
    complete = not any(issubclass(w.category, kelmon.IncompleteQueryWarning) for w in caught)
    return out, complete, None


def signature_of(text):
    classes, individuals = routes.signature(text)
    props = [p for p in routes.declared(text, "ObjectProperty")]
    return classes, individuals, props


def expressions(classes, individuals, props):
    """A few Manchester class expressions over the signature, as (manchester, functional)."""
    out = []
    for p in props[:2]:
        for b in individuals[:2]:
            out.append((f"<{p}> value <{b}>", f"ObjectHasValue(<{p}> <{b}>)"))
        for c in classes[:2]:
            out.append((f"inverse <{p}> some <{c}>", f"ObjectSomeValuesFrom(ObjectInverseOf(<{p}>) <{c}>)"))
    return out


def services(path):
    """{"function|item": [value, complete]} and failures, by every service on one document."""
    import kelmon
    with open(path, encoding="utf-8") as f:
        text = f.read()
    classes, individuals, props = signature_of(text)
    facts, failures = {}, []
    dropped = kelmon.dropped_axioms(path)

    def put(function, item, value, complete):
        # After a dropped axiom only entailments must hold.
        facts[f"{function}|{item}"] = [value, complete and (value or not dropped)]

    consistent, complete, err = _call(kelmon.is_consistent, path)
    if err:
        return {"facts": facts, "failures": [f"is_consistent: {err}"], "consistent": None}
    if not consistent:
        # Every service but the explanations raises; the explanation checks use this.
        return {"facts": facts, "failures": failures, "consistent": False, "complete": complete}
    c, ccomplete, err = _call(kelmon.classify, path, **BOUNDS)
    if err:
        failures.append(f"classify: {err}")
        return {"facts": facts, "failures": failures, "consistent": True}
    ccomplete = ccomplete and c.complete
    for x in classes:
        for y in classes:
            if x != y and x not in c.unsatisfiable:
                put("classify", f"sub {local(x)} {local(y)}", c.is_subclass(x, y), ccomplete)
        put("classify", f"unsat {local(x)}", x in c.unsatisfiable, ccomplete)

    def closed(direct):
        got = set()
        for d in direct:
            got.add(d)
            for y in classes:
                if c.is_subclass(d, y):
                    got.add(y)
        return got

    types, complete, err = _call(kelmon.realize, path)
    if err:
        failures.append(f"realize: {err}")
    else:
        for a in individuals:
            got = closed(types.get(a, []))
            for x in classes:
                put("realize", f"type {local(a)} {local(x)}", x in got, complete and ccomplete)
    for x in classes:
        got, complete, err = _call(kelmon.instances_of, path, x)
        if err:
            failures.append(f"instances_of {local(x)}: {err}")
            continue
        for a in individuals:
            put("instances_of", f"type {local(a)} {local(x)}", a in got, complete)
    mat, complete, err = _call(kelmon.materialize_inferred_class_assertions, path)
    if err:
        failures.append(f"materialize_inferred_class_assertions: {err}")
    else:
        told = {}
        for cls, a in mat:
            told.setdefault(a, set()).add(cls)
        for a in individuals:
            got = closed(told.get(a, ()))
            for x in classes:
                put("materialize_class", f"type {local(a)} {local(x)}", x in got, complete and ccomplete)
    for manchester, _ in expressions(classes, individuals, props):
        got, complete, err = _call(kelmon.class_expression_instances, path, manchester)
        if err:
            failures.append(f"class_expression_instances {manchester}: {err}")
            continue
        for a in individuals:
            put("class_expression_instances", f"ce {local(a)} {manchester}", a in got, complete)
    for function in ("object_property_values", "materialize_inferred_property_assertions"):
        got, complete, err = _call(getattr(kelmon, function), path)
        if err:
            failures.append(f"{function}: {err}")
            continue
        got = set(map(tuple, got))
        for a in individuals:
            for p in props:
                for b in individuals:
                    put(function, f"pv {local(a)} {local(p)} {local(b)}", (a, p, b) in got, complete)
    def pair_items(function, kind, names, held, ordered=False):
        """One item per pair of `names` (ordered or not) from the pairs `held` of a function's answer."""
        got, complete, err = _call(getattr(kelmon, function), path)
        if err:
            failures.append(f"{function}: {err}")
            return
        pairs = held(got)
        for a in names:
            for b in names:
                if a < b or (ordered and a != b):
                    put(function, f"{kind} {local(a)} {local(b)}", (a, b) in pairs, complete)

    def unordered(pairs):
        return {tuple(sorted(p)) for p in pairs}

    def property_closure(hierarchy):
        groups, edges = hierarchy
        up = {}
        for g in groups:
            for a in g:
                up.setdefault(a, set()).update(g)
        for a, b in edges:
            up.setdefault(a, set()).add(b)
        return {(a, b) for a in up for b in routes.reachable(up, a)}

    pair_items("same_individuals", "same", individuals, lambda groups: {(a, b) for g in groups for a in g for b in g})
    pair_items("different_individuals", "diff", individuals, unordered)
    pair_items("object_property_hierarchy", "subprop", props, property_closure, ordered=True)
    pair_items("materialize_inferred_subobjectproperty_axioms", "subprop", props, lambda got: set(map(tuple, got)),
               ordered=True)
    pair_items("disjoint_object_properties", "disjprop", props, unordered)
    return {"facts": facts, "failures": failures, "consistent": True}


# --- reductions: an item is entailed exactly when its document is inconsistent

FRESH = ("i", ":x_"), ("i", ":y_")


def reduction(item):
    """The axioms (functional syntax) whose addition is inconsistent exactly when `item` holds."""
    kind, *args = item.split(" ", 1)[0], *item.split(" ")[1:]
    if kind == "type":
        return [f"ClassAssertion(ObjectComplementOf({args[1]}) {args[0]})"]
    if kind == "ce":
        a, manchester = item.split(" ", 2)[1:]
        return [f"ClassAssertion(ObjectComplementOf({CE_FUNCTIONAL[manchester]}) {a})"]
    if kind == "pv":
        return [f"NegativeObjectPropertyAssertion({args[1]} {args[0]} {args[2]})"]
    if kind == "same":
        return [f"DifferentIndividuals({args[0]} {args[1]})"]
    if kind == "diff":
        return [f"SameIndividual({args[0]} {args[1]})"]
    if kind == "subprop":
        return [f"ObjectPropertyAssertion({args[0]} :x_ :y_)", f"NegativeObjectPropertyAssertion({args[1]} :x_ :y_)"]
    if kind == "disjprop":
        return [f"ObjectPropertyAssertion({args[0]} :x_ :y_)", f"ObjectPropertyAssertion({args[1]} :x_ :y_)"]
    if kind == "sub":
        return [f"ClassAssertion({args[0]} :x_)", f"ClassAssertion(ObjectComplementOf({args[1]}) :x_)"]
    if kind == "unsat":
        return [f"ClassAssertion({args[0]} :x_)"]
    if kind == "inconsistent":
        return []
    raise ValueError(item)


CE_FUNCTIONAL = {}


def query_of(item):
    """The explanation query of an item."""
    kind, *args = item.split(" ")
    if kind == "type":
        return ["instance", full(args[0]), full(args[1])]
    if kind == "pv":
        return ["property", full(args[0]), full(args[1]), full(args[2])]
    if kind == "same":
        return ["same", full(args[0]), full(args[1])]
    if kind == "diff":
        return ["different", full(args[0]), full(args[1])]
    if kind == "subprop":
        return ["subproperty", full(args[0]), full(args[1])]
    if kind == "disjprop":
        return ["disjoint-property", full(args[0]), full(args[1])]
    if kind == "sub":
        return ["subclass", full(args[0]), full(args[1])]
    if kind == "unsat":
        return ["unsat", full(args[0])]
    if kind == "inconsistent":
        return ["inconsistent"]
    return None


def reduced_document(axiom_lines, entity_decls, item):
    extra = reduction(item)
    lines = [gen.PREFIXES + "Ontology(<http://ex.org/g>"] + entity_decls
    lines += ["Declaration(NamedIndividual(:x_))", "Declaration(NamedIndividual(:y_))"]
    lines += axiom_lines + extra + [")"]
    return "\n".join(lines) + "\n"


def kelmon_consistent(path):
    """(consistent, complete) by kelmon's is_consistent, in process."""
    import kelmon
    out, complete, err = _call(kelmon.is_consistent, path)
    if err:
        return None, False
    return out, complete and not kelmon.dropped_axioms(path)


def peer_consistent(path, tmp):
    out = os.path.join(tmp, "peer.out")
    if os.path.exists(out):
        os.unlink(out)
    status, _, _ = routes._sandboxed(["Konclude", "consistency", "-w", "2", "-i", path, "-o", out], 30)
    if status != "ok" or not os.path.exists(out):
        return None
    with open(out, encoding="utf-8") as f:
        text = f.read().strip()
    return {"true": True, "false": False}.get(text)


class Oracle:
    """Entailment of an item over a set of axiom lines, by kelmon's reduction and the peer's."""

    def __init__(self, entity_decls, tmp):
        self.decls = entity_decls
        self.tmp = tmp
        self.memo = {}
        self.count = 0

    def entailed(self, axiom_lines, item, peer=True):
        key = (tuple(axiom_lines), item, peer)
        if key not in self.memo:
            self.count += 1
            path = os.path.join(self.tmp, f"r{self.count}.ofn")
            with open(path, "w", encoding="utf-8") as f:
                f.write(reduced_document(axiom_lines, self.decls, item))
            k, kc = kelmon_consistent(path)
            p = peer_consistent(path, self.tmp) if peer else None
            self.memo[key] = (None if k is None or not kc else not k, None if p is None else not p)
        return self.memo[key]


def rendered_lines(axiom_lines, entity_decls, tmp):
    """{manchester line: axiom line} over single-axiom documents; an axiom rendered in several
    lines maps each of them."""
    import kelmon
    out = {}
    for i, line in enumerate(axiom_lines):
        path = os.path.join(tmp, f"one{i}.ofn")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join([gen.PREFIXES + "Ontology(<http://ex.org/g>"] + entity_decls + [line, ")"]) + "\n")
        try:
            for m in kelmon.render_manchester(path):
                if line not in out.setdefault(m, []):
                    out[m].append(line)
        except Exception:  # noqa: BLE001 - such an axiom is not mapped
            pass
    return out


def check_explanations(item, axiom_lines, oracle, rendered, report):
    """Findings about justify_all / repair on one entailed item."""
    import kelmon
    query = query_of(item)
    if query is None:
        return
    path = os.path.join(oracle.tmp, "doc.ofn")
    justs, jcomplete, err = _call(kelmon.justify_all, path, query, 3)
    if err:
        if "could not decide" not in err:
            report(f"justify_all {item}: {err}")
        return
    if not justs:
        report(f"justify_all {item}: no justification for an entailed item")
    for j in justs:
        lines, unmapped = [], []
        for m in j:
            src = rendered.get(m)
            if src is None or len(src) != 1:
                unmapped.append(m)
            else:
                lines.append(src[0])
        if unmapped:
            report(f"justify_all {item}: lines not mapped to one axiom: {unmapped}", serious=False)
            continue
        lines = sorted(set(lines))
        k, p = oracle.entailed(lines, item)
        if k is False or p is False:
            report(f"justify_all {item}: justification does not entail (kelmon {k}, peer {p}): {lines}",
                   serious=k is False and p is not True)
        if len(lines) != len(j):
            continue  # two rendered lines from one axiom: minimality by lines cannot be asked
        for drop in lines:
            rest = [x for x in lines if x != drop]
            k, p = oracle.entailed(rest, item)
            if k is True or p is True:
                report(f"justify_all {item}: not minimal without {drop} (kelmon {k}, peer {p}): {lines}",
                       serious=k is True and p is not False)
    repairs, rcomplete, err = _call(kelmon.repair, path, query, 3)
    if err:
        if "could not decide" not in err:
            report(f"repair {item}: {err}")
        return
    for r in repairs:
        removed = set()
        for m in r:
            removed.update(rendered.get(m, []))
        rest = [x for x in axiom_lines if x not in removed]
        k, p = oracle.entailed(rest, item)
        if k is True or p is True:
            report(f"repair {item}: still entailed after removing {sorted(removed)} (kelmon {k}, peer {p})",
                   serious=k is True and p is not False)


def run_route_process(route, path):
    env = dict(os.environ)
    for name in list(env):
        if name.startswith("KELMON_") and name != "KELMON_CONSISTENCY_FALLBACK_MS":
            del env[name]
    env.update(ROUTES[route])
    status, out, err = routes._sandboxed([sys.executable, os.path.abspath(__file__), "--route", path], 300, env)
    if status != "ok":
        tail = err.strip().splitlines()[-1:] if err else []
        return {"facts": {}, "failures": [f"process {status}" + (f": {tail[0]}" if tail else "")], "consistent": None}
    return json.loads(out)


def document_lines(text):
    """(declaration lines, axiom lines) of a functional-syntax document written one axiom a line."""
    lines = [x.strip() for x in text.splitlines()]
    decls = [x for x in lines if x.startswith("Declaration(")]
    axioms = [x for x in lines if x and x != ")" and not x.startswith(("Declaration(", "Prefix(", "Ontology("))]
    return decls, axioms


def run_seed(seed, features, out_dir, explain, given=None):
    """The checks on the random document of `seed`, or on the document at `given` (one axiom a line)."""
    if given is None:
        axioms = gen.generate(seed, features, False)
        text = gen.document(axioms)
        decls = [x for x in text.splitlines() if x.startswith("Declaration(")]
        axiom_lines = [gen.render(a) for a in axioms]
    else:
        with open(given, encoding="utf-8") as f:
            decls, axiom_lines = document_lines(f.read())
        text = "\n".join([gen.PREFIXES + "Ontology(<http://ex.org/g>"] + decls + axiom_lines + [")"]) + "\n"
    findings, notes = [], []

    def report(text, serious=True):
        (findings if serious else notes).append(text)

    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "doc.ofn")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        classes, individuals, props = signature_of(text)
        for manchester, functional in expressions(classes, individuals, props):
            CE_FUNCTIONAL[manchester] = functional
        answers = {r: run_route_process(r, path) for r in ROUTES}
        oracle = Oracle(decls, tmp)
        for r, a in answers.items():
            for f in a["failures"]:
                report(f"{r}: {f}")
        k, p = oracle.entailed(axiom_lines, "inconsistent")
        inconsistent = p if p is not None else k
        if k is not None and p is not None and k != p:
            notes.append(f"oracles split on consistency: kelmon inconsistent {k}, peer {p}")
            explain = False
        items = {}
        for r, a in answers.items():
            if a.get("consistent") is False and a.get("complete", True) and k is False and p is False:
                report(f"{r}: is_consistent False, both oracles consistent")
            for key, (value, complete) in a["facts"].items():
                if complete:
                    items.setdefault(key.split("|", 1)[1], {})[f"{r}/{key.split('|', 1)[0]}"] = value
        checked = 0
        if not inconsistent:
            for item, sources in sorted(items.items()):
                k, p = oracle.entailed(axiom_lines, item)
                checked += 1
                truth = p if p is not None and p == k else None
                if truth is None:
                    if k is not None and p is not None:
                        notes.append(f"oracles split on {item}: kelmon {k}, peer {p}; services {sources}")
                    truth = k if p is None else None
                for source, value in sources.items():
                    if source.split("/")[1] in SOUND_ONLY and not value:
                        continue
                    if truth is not None and value != truth:
                        report(f"{source} {item}: {value}, entailed {truth} (kelmon {k}, peer {p})")
                    elif truth is None and k is not None and value != k and p is not None and value != p:
                        report(f"{source} {item}: {value}, both oracles {k}")
        if explain:
            rendered = rendered_lines(axiom_lines, decls, tmp)
            targets = ["inconsistent"] if inconsistent else [
                i for i, s in sorted(items.items()) if all(s.values()) and not i.startswith("ce ")]
            # Prefer items that are not told: they need longer justifications.
            told = set()
            for x in axiom_lines:
                told.add(x)
            for item in targets[:: max(1, len(targets) // 6)][:6]:
                check_explanations(item, axiom_lines, oracle, rendered, report)
            if not inconsistent:
                import kelmon
                diag, _, err = _call(kelmon.diagnose, path)
                if err:
                    report(f"diagnose: {err}")
                else:
                    _, roots, derived = diag
                    named = set(roots) | {d for d, _ in derived}
                    for x in classes:
                        k, p = oracle.entailed(axiom_lines, f"unsat {local(x)}")
                        truth = k if k == p or p is None else None
                        if truth is not None and (x in named) != truth:
                            report(f"diagnose unsat {local(x)}: {x in named}, entailed {truth} (kelmon {k}, peer {p})")
        record = {"seed": seed, "items": len(items), "checked": checked, "reductions": oracle.count,
                  "inconsistent": inconsistent, "findings": findings, "notes": notes}
        if findings or notes:
            with open(os.path.join(out_dir, f"s{seed}.ofn"), "w", encoding="utf-8") as f:
                f.write(text)
            with open(os.path.join(out_dir, f"s{seed}.json"), "w", encoding="utf-8") as f:
                json.dump({"findings": findings, "notes": notes, "answers": answers}, f, indent=1)
    return record


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--route":
        print(json.dumps(services(sys.argv[2])))
        return
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seeds", default="0:50")
    ap.add_argument("--features", default=DEFAULT_FEATURES)
    ap.add_argument("--workers", type=int, default=2)
    ap.add_argument("--out", default="service-findings")
    ap.add_argument("--no-explain", action="store_true")
    ap.add_argument("--files", nargs="*", help="check these documents (prefix : is http://ex.org/g#) in place of seeds")
    args = ap.parse_args()
    # The explanation searches and the oracle's tests are bounded, so one slow document
    # cannot hold a run up; a search cut short is flagged and its answers still checked.
    for name, value in (("KELMON_JUSTIFY_ORACLE_MS", "2000"), ("KELMON_JUSTIFY_SEARCH_MS", "20000"),
                        ("KELMON_CONSISTENCY_FALLBACK_MS", "5000")):
        os.environ.setdefault(name, value)
    lo, hi = (int(x) for x in args.seeds.split(":"))
    features = tuple(args.features.split(","))
    os.makedirs(args.out, exist_ok=True)
    totals = {"docs": 0, "items": 0, "reductions": 0, "findings": 0}
    with concurrent.futures.ProcessPoolExecutor(args.workers) as pool:
        if args.files:
            futures = [pool.submit(run_seed, os.path.basename(f).removesuffix(".ofn"), features, args.out,
                                   not args.no_explain, f) for f in args.files]
        else:
            futures = [pool.submit(run_seed, s, features, args.out, not args.no_explain) for s in range(lo, hi)]
        for fut in concurrent.futures.as_completed(futures):
            rec = fut.result()
            totals["docs"] += 1
            totals["items"] += rec["checked"]
            totals["reductions"] += rec["reductions"]
            totals["findings"] += len(rec["findings"])
            print(f"s{rec['seed']}: {rec['checked']} items, {rec['reductions']} reductions, "
                  f"{'inconsistent' if rec['inconsistent'] else 'consistent'}", flush=True)
            for f in rec["findings"]:
                print(f"s{rec['seed']}: FINDING {f}", flush=True)
            for n in rec["notes"]:
                print(f"s{rec['seed']}: note {n}", flush=True)
    print(json.dumps(totals))


if __name__ == "__main__":
    main()
