"""Differential runs: random OWL 2 DL ontologies answered by kelmon's routes and the peer.

For each seed, a random ontology (tests/random_ontology.py) is answered by every route of
tests/differential_routes.py (kelmon with the hypertableau, the tableau alone, realization
by saturation and by tableau, pair by pair queries) and by the peer reasoner (Konclude,
when installed). Any disagreement, crash or hang is shrunk to a minimal document (first
over axioms, then over sub-expressions) and written to the findings folder with what each
side said.

Run: scripts/differential [--seeds 0:100] [--workers 2] [--budget 1200] [--features ...]
                          [--out DIR] [--no-peer] [--recheck FILE.ofn ...]
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import differential_routes as routes  # noqa: E402
import random_ontology as gen  # noqa: E402

PRIORITY = ("failure", "consistent", "unsat", "sub", "type")


def answer_all(path, route_names, timeout):
    return {r: routes.run_route(r, path, timeout) for r in route_names}


def priority(item):
    kind = item.split(" ")[0]
    return PRIORITY.index(kind) if kind in PRIORITY else len(PRIORITY)


def item_entities(item):
    """The entities an item names, declared in every shrunk document so the item stays asked."""
    parts = item.split(" ")
    if parts[0] in ("unsat", "sub"):
        return {("c", ":" + p) for p in parts[1:] if not p.startswith("owl:")}
    if parts[0] == "type":
        return {("i", ":" + parts[1]), ("c", ":" + parts[2])}
    return set()


class Predicate:
    """Does a candidate document still show one disagreement? Counts its runs."""

    def __init__(self, item, sources, timeout):
        self.item = item
        self.timeout = timeout
        self.runs = 0
        if item == "failure":
            (route, text), = sources.items()
            self.route = route
            # The failing function and the exception's kind; a process failure by its status alone.
            self.failure = text.split(":")[0] if text.startswith("process") else ":".join(text.split(":")[:2])
            self.expect = None
        else:
            # Two sources that differ: the main route's when it is one of them.
            names = sorted(sources, key=lambda s: (not s.startswith("main/"), s))
            first = names[0]
            second = next(s for s in names if sources[s] != sources[first])
            self.expect = {first: sources[first], second: sources[second]}

    def routes(self):
        if self.expect is None:
            return [self.route]
        return sorted({s.split("/")[0] for s in self.expect})

    def holds(self, axioms, tmp):
        self.runs += 1
        path = os.path.join(tmp, f"candidate{self.runs}.ofn")
        with open(path, "w", encoding="utf-8") as f:
            f.write(gen.document(axioms, item_entities(self.item)))
        answers = answer_all(path, self.routes(), self.timeout)
        if self.expect is None:
            return any(f.startswith(self.failure) for f in answers[self.route]["failures"])
        for source, value in self.expect.items():
            route, function = source.split("/", 1)
            if answers[route]["facts"].get(f"{function}|{self.item}") != value:
                return False
        return True


def ddmin(items, test, limit):
    """A 1-minimal sublist of `items` for which `test` holds (delta debugging), within
    `limit` tests."""
    n = 2
    spent = 0
    while len(items) >= 2 and spent < limit:
        chunk = max(1, len(items) // n)
        parts = [items[i:i + chunk] for i in range(0, len(items), chunk)]
        reduced = False
        for i in range(len(parts)):
            complement = [x for j, p in enumerate(parts) if j != i for x in p]
            spent += 1
            if test(complement):
                items = complement
                n = max(n - 1, 2)
                reduced = True
                break
        if not reduced:
            if n >= len(items):
                break
            n = min(len(items), n * 2)
    return items


def shrink(axioms, predicate, tmp, limit=300):
    axioms = ddmin(list(axioms), lambda a: predicate.holds(a, tmp), limit)
    # One by one: ddmin's last round may leave removable axioms behind.
    i = 0
    while i < len(axioms) and predicate.runs < limit:
        candidate = axioms[:i] + axioms[i + 1:]
        if candidate and predicate.holds(candidate, tmp):
            axioms = candidate
        else:
            i += 1
    # Sub-expressions: replace one by a simpler one while the disagreement stays.
    changed = True
    while changed and predicate.runs < limit:
        changed = False
        for i, axiom in enumerate(axioms):
            for v in gen.variants(axiom):
                if predicate.runs >= limit:
                    break
                candidate = axioms[:i] + [v] + axioms[i + 1:]
                if predicate.holds(candidate, tmp):
                    axioms = candidate
                    changed = True
                    break
            if changed:
                break
    return axioms


def describe(item, sources):
    if item == "failure":
        (route, text), = sources.items()
        return f"{route} failed: {text}"
    return f"{item}: " + ", ".join(f"{s}={v}" for s, v in sorted(sources.items()))


def write_finding(out_dir, seed, item, sources, axioms, predicate):
    os.makedirs(out_dir, exist_ok=True)
    text = gen.document(axioms, item_entities(item))
    digest = hashlib.sha1(text.encode()).hexdigest()[:8]
    kind = item.split(" ")[0]
    name = f"{kind}-s{seed}-{digest}"
    path = os.path.join(out_dir, name + ".ofn")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if predicate is not None and predicate.expect is not None:
        said = ", ".join(f"{s} says {item} = {v}" for s, v in sorted(predicate.expect.items()))
    else:
        said = describe(item, sources)
    with open(os.path.join(out_dir, "INDEX.md"), "a", encoding="utf-8") as f:
        f.write(f"- {name}.ofn: {said}\n")
    return path


def run_seed(seed, features, route_names, out_dir, timeout, do_shrink, shrink_limit):
    start = time.monotonic()
    features, sparse = features
    axioms = gen.generate(seed, features, sparse)
    record = {"seed": seed, "axioms": len(axioms)}
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, f"s{seed}.ofn")
        with open(path, "w", encoding="utf-8") as f:
            f.write(gen.document(axioms))
        answers = answer_all(path, route_names, timeout)
        found = routes.disagreements(answers)
        by_item, incomplete, _ = routes.merge(answers)
        record["incomplete"] = incomplete
        dropped = {}
        for answer in answers.values():
            for kind, count in answer.get("dropped", {}).items():
                dropped[kind] = max(dropped.get(kind, 0), count)
        if dropped:
            record["dropped"] = dropped
        record["consistent"] = sorted({str(v) for v in by_item.get("consistent", {}).values()})
        record["disagreements"] = [describe(i, s) for i, s in found]
        findings = []
        if found:
            # One finding per ontology: the most basic disagreement; the rest often follow from it.
            item, sources = min(found, key=lambda f: priority(f[0]))
            small, predicate = axioms, None
            if do_shrink:
                predicate = Predicate(item, sources, timeout)
                if predicate.holds(axioms, tmp):
                    small = shrink(axioms, predicate, tmp, shrink_limit)
                    record["shrink_runs"] = predicate.runs
                else:
                    record["flaky"] = True
                    predicate = None
            findings.append(write_finding(out_dir, seed, item, sources, small, predicate))
        record["findings"] = findings
    record["seconds"] = round(time.monotonic() - start, 2)
    return record


def recheck(files, route_names, timeout):
    for path in files:
        answers = answer_all(path, route_names, timeout)
        found = routes.disagreements(answers)
        status = "OPEN" if found else "agree"
        print(f"{status} {path}")
        for item, sources in found:
            print(f"    {describe(item, sources)}")


def parse_features(text):
    """(features, sparse): the sparse features are drawn per document unless named."""
    if text in ("all", ""):
        return gen.FEATURES, True
    names = text.split(",")
    if all(n.startswith("-") for n in names):
        return tuple(f for f in gen.FEATURES if "-" + f not in names), True
    unknown = [n for n in names if n not in gen.FEATURES]
    if unknown:
        sys.exit(f"unknown features {unknown}; known: {', '.join(gen.FEATURES)}")
    return tuple(names), False


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--seeds", default="0:50", help="first:last (last excluded)")
    p.add_argument("--workers", type=int, default=2)
    p.add_argument("--budget", type=float, default=0, help="seconds; 0: no limit")
    p.add_argument("--features", default="all",
                   help=f"comma list of {','.join(gen.FEATURES)} (each in every document), or "
                        f"-name,... to leave some out (then {','.join(gen.SPARSE)} only in some)")
    p.add_argument("--out", default="differential-findings")
    p.add_argument("--log", default=None, help="append one JSON line per seed here")
    p.add_argument("--no-peer", action="store_true")
    p.add_argument("--no-shrink", action="store_true")
    p.add_argument("--shrink-limit", type=int, default=300, help="most runs to shrink one finding")
    p.add_argument("--timeout", type=float, default=120, help="seconds for one route on one document")
    p.add_argument("--recheck", nargs="*", help="answer these documents and report open disagreements")
    args = p.parse_args()

    route_names = list(routes.ROUTES)
    if not args.no_peer and routes.peer_available():
        route_names.append(routes.PEER)
    if args.recheck:
        recheck(args.recheck, route_names, args.timeout)
        return
    first, _, last = args.seeds.partition(":")
    seeds = range(int(first), int(last or int(first) + 1))
    features = parse_features(args.features)
    deadline = time.monotonic() + args.budget if args.budget else None
    log = open(args.log, "a", encoding="utf-8") if args.log else None
    started = time.monotonic()
    done = 0
    found = 0
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.workers) as pool:
        pending = set()
        seed_iter = iter(seeds)
        while True:
            while len(pending) < args.workers * 2 and (deadline is None or time.monotonic() < deadline):
                seed = next(seed_iter, None)
                if seed is None:
                    break
                pending.add(pool.submit(run_seed, seed, features, route_names, args.out, args.timeout,
                                        not args.no_shrink, args.shrink_limit))
            if not pending:
                break
            finished, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for fut in finished:
                record = fut.result()
                done += 1
                found += bool(record["findings"])
                if log:
                    log.write(json.dumps(record) + "\n")
                    log.flush()
                mark = " ".join(record["disagreements"][:1])
                print(f"seed {record['seed']}: {record['seconds']} s, {record['incomplete']} incomplete"
                      + (f", FINDING {record['findings'][0]} ({mark})" if record["findings"] else ""),
                      flush=True)
    print(f"{done} seeds in {time.monotonic() - started:.0f} s, {found} with findings, routes {route_names}")


if __name__ == "__main__":
    main()
