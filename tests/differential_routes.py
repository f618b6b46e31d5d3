"""The answers of one ontology by several routes, as comparable facts.

A route is a set of kelmon calls under some KELMON_ switches (or the peer reasoner,
Konclude), run in a sandboxed subprocess (address-space cap, timeout), so that a crash or a
hang is an answer of its own. Each route yields facts: item -> value, where an item is
"consistent", "unsat C", "sub C D" (C ⊑ D, C satisfiable) or "type a C", each tagged with
the function that gave it ("is_consistent", "classify", ...). Facts a bounded call could
not settle (a warning, `complete` False) are listed apart as incomplete and never compared;
after conversion dropped axioms, only entailments are compared.

Run as a program, it runs one route in-process: `python differential_routes.py ROUTE FILE`
prints the route's answer as JSON.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import warnings
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
OWL = "http://www.w3.org/2002/07/owl#"
THING = OWL + "Thing"
NOTHING = OWL + "Nothing"
NS = "http://ex.org/g#"

# Route name -> switches. "full" routes run is_consistent, classify and realize; "pairs" asks
# every pair through is_class_satisfiable, is_subclass_of and is_instance_of.
ROUTES = {
    "main": ("full", {}),
    "tableau": ("full", {"KELMON_HYPERTABLEAU": "0"}),
    "realize-tableau": ("full", {"KELMON_REALIZE_SATURATION": "0"}),
    "pairs": ("pairs", {}),
}
PEER = "konclude"
MEMORY_CAP = 3_000_000_000
PEER_TIMEOUT = 30  # seconds per peer run: the peer hangs on a few tiny inputs
CLASSIFY_BOUNDS = {"per_pair_timeout_ms": 2000, "global_deadline_ms": 30000}


def declared(text, kind):
    """The entities of one kind ("Class", "ObjectProperty", ...) declared in a
    functional-syntax document, as sorted full IRIs."""
    prefixes = dict(re.findall(r"Prefix\((\w*):=<([^>]*)>\)", text))

    def full(name):
        if name.startswith("<"):
            return name[1:-1]
        prefix, _, local = name.partition(":")
        return prefixes.get(prefix, prefix + ":") + local

    return sorted({full(n) for n in re.findall(r"Declaration\(%s\(([^)\s]+)\)\)" % kind, text)})


def signature(text):
    """(classes, individuals) declared in a functional-syntax document, as full IRIs."""
    return sorted(set(declared(text, "Class")) - {THING, NOTHING}), declared(text, "NamedIndividual")


def short(iri):
    if iri.startswith(NS):
        return iri[len(NS):]
    if iri.startswith(OWL):
        return "owl:" + iri[len(OWL):]
    return iri


class Answer:
    def __init__(self):
        self.facts = {}       # "function|item" -> value
        self.incomplete = []  # "function|item"
        self.failures = []    # text: exceptions that are faults on their own
        # Axioms conversion could not represent: an answer may then miss an entailment,
        # but what it does entail must still hold, so only entailments are kept.
        self.dropped = {}

    def put(self, function, item, value, complete=True):
        key = f"{function}|{item}"
        entailed = value is False if item == "consistent" else value is True
        if complete and (entailed or not self.dropped):
            self.facts[key] = value
        else:
            self.incomplete.append(key)

    def as_json(self):
        return {"facts": self.facts, "incomplete": self.incomplete, "failures": self.failures,
                "dropped": self.dropped}


def _call(answer, function, fn, *args, **kwargs):
    """(result, complete, error) of one kelmon call; InternalFailure is a failure."""
    import kelmon
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            result = fn(*args, **kwargs)
        except kelmon.InternalFailure as e:  # a broken invariant is always a fault
            answer.failures.append(f"{function}: InternalFailure: {e}")
            return None, False, "InternalFailure"
        except Exception as e:  # noqa: BLE001 - each error is reported, by kind
            return None, False, f"{type(e).__name__}: {e}"
    complete = not any(issubclass(w.category, kelmon.IncompleteQueryWarning) for w in caught)
    return result, complete, None


def _types_closed(direct, taxonomy_sub, classes):
    """All named types from realize's most specific ones, closed upward by the taxonomy."""
    out = set()
    for d in direct:
        if d in (THING,):
            continue
        out.add(d)
        for c in classes:
            if taxonomy_sub(d, c):
                out.add(c)
    return out


def full_route(path, answer):
    import kelmon
    with open(path, encoding="utf-8") as f:
        classes, individuals = signature(f.read())
    consistent, complete, error = _call(answer, "is_consistent", kelmon.is_consistent, path)
    if error:
        answer.failures.append(f"is_consistent: {error}")
    else:
        answer.put("is_consistent", "consistent", consistent, complete)
    c, _, error = _call(answer, "classify", kelmon.classify, path, **CLASSIFY_BOUNDS)
    if error:
        answer.failures.append(f"classify: {error}")
        return
    answer.put("classify", "consistent", not c.inconsistent, c.complete or c.inconsistent)
    if c.inconsistent:
        return
    unsat = set(c.unsatisfiable)
    for x in classes:
        answer.put("classify", f"unsat {short(x)}", x in unsat, c.complete)
    for x in [THING] + classes:
        if x in unsat:
            continue
        for y in classes:
            if x != y:
                answer.put("classify", f"sub {short(x)} {short(y)}", c.is_subclass(x, y), c.complete)
    if not individuals or consistent is False:
        return
    types, complete, error = _call(answer, "realize", kelmon.realize, path)
    if error:
        if consistent:  # an error on a consistent ontology is a fault; on an inconsistent one, expected
            answer.failures.append(f"realize: {error}")
        return
    for a in individuals:
        got = _types_closed(types.get(a, []), c.is_subclass, classes)
        for x in classes:
            answer.put("realize", f"type {short(a)} {short(x)}", x in got, complete and c.complete)


def pairs_route(path, answer):
    import kelmon
    with open(path, encoding="utf-8") as f:
        classes, individuals = signature(f.read())
    consistent, complete, error = _call(answer, "is_consistent", kelmon.is_consistent, path)
    if error or not consistent or not complete:
        return
    satisfiable = {}
    for x in classes:
        sat, complete, error = _call(answer, "is_class_satisfiable", kelmon.is_class_satisfiable, path, x)
        if error:
            answer.failures.append(f"is_class_satisfiable {short(x)}: {error}")
            continue
        answer.put("is_class_satisfiable", f"unsat {short(x)}", not sat, complete)
        if complete:
            satisfiable[x] = sat
    satisfiable[THING] = True
    for x in [THING] + classes:
        if not satisfiable.get(x):
            continue
        for y in classes:
            if x == y:
                continue
            sub, complete, error = _call(answer, "is_subclass_of", kelmon.is_subclass_of, path, x, y)
            if error:
                answer.failures.append(f"is_subclass_of {short(x)} {short(y)}: {error}")
                continue
            answer.put("is_subclass_of", f"sub {short(x)} {short(y)}", sub, complete)
    for a in individuals:
        for x in classes:
            inst, complete, error = _call(answer, "is_instance_of", kelmon.is_instance_of, path, x, a)
            if error:
                answer.failures.append(f"is_instance_of {short(x)} {short(a)}: {error}")
                continue
            answer.put("is_instance_of", f"type {short(a)} {short(x)}", inst, complete)


def run_in_process(route, path):
    import kelmon
    kind, _ = ROUTES[route]
    answer = Answer()
    answer.dropped = kelmon.dropped_axioms(path)
    (full_route if kind == "full" else pairs_route)(path, answer)
    return answer.as_json()


def _sandboxed(argv, timeout, env=None):
    """(status, stdout, stderr): status "ok", "timeout" or "exit N" / "signal N"."""
    prlimit = shutil.which("prlimit")
    if prlimit:
        argv = [prlimit, f"--as={MEMORY_CAP}", "--"] + argv
    try:
        done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout, env=env, check=False)
    except subprocess.TimeoutExpired as e:
        return "timeout", e.stdout or "", e.stderr or ""
    if done.returncode == 0:
        return "ok", done.stdout, done.stderr
    if done.returncode < 0:
        return f"signal {-done.returncode}", done.stdout, done.stderr
    return f"exit {done.returncode}", done.stdout, done.stderr


def run_route(route, path, timeout=120):
    """The answer of `route` on the document at `path`, run in a sandboxed subprocess; a
    crash, a hang or a memory blow-up is answered as a failure."""
    if route == PEER:
        return run_peer(path, min(timeout, PEER_TIMEOUT))
    _, switches = ROUTES[route]
    env = dict(os.environ)
    for name in list(env):
        if name.startswith("KELMON_"):
            del env[name]
    env.update(switches)
    status, out, err = _sandboxed([sys.executable, os.path.abspath(__file__), route, path], timeout, env)
    if status != "ok":
        tail = err.strip().splitlines()[-1:] if err else []
        return {"facts": {}, "incomplete": [], "failures": [f"process {status}" + (f": {tail[0]}" if tail else "")]}
    return json.loads(out)


# --- the peer


def peer_available():
    return shutil.which("Konclude") is not None


def _peer_run(mode, path, out_dir, timeout):
    out = os.path.join(out_dir, mode + ".out")
    # One worker thread makes this build of the peer hang; two are enough for tiny inputs.
    status, stdout, _ = _sandboxed(["Konclude", mode, "-w", "2", "-i", path, "-o", out], timeout)
    text = ""
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            text = f.read()
    return status, text, stdout


def _owx_axioms(text):
    """(subclass pairs, equivalence groups, class assertions) of the peer's OWL/XML output."""
    root = ET.fromstring(text)
    ns = "{http://www.w3.org/2002/07/owl#}"
    subs, groups, types = [], [], []
    for el in root:
        iris = [c.get("IRI") for c in el]
        if el.tag == ns + "SubClassOf" and len(iris) == 2:
            subs.append((iris[0], iris[1]))
        elif el.tag == ns + "EquivalentClasses":
            groups.append(iris)
        elif el.tag == ns + "ClassAssertion" and len(iris) == 2:
            types.append((iris[1], iris[0]))
    return subs, groups, types


def reachable(up, x):
    """x and every name reached from it over `up` ({name: set of names})."""
    seen, todo = {x}, [x]
    while todo:
        for y in up.get(todo.pop(), ()):
            if y not in seen:
                seen.add(y)
                todo.append(y)
    return seen


def run_peer(path, timeout=60, functional_text=None):
    """The peer's answer on `path`; `functional_text` is the same ontology in functional
    syntax when `path` is in another syntax (the signature is read from it)."""
    answer = Answer()
    if functional_text is None:
        with open(path, encoding="utf-8") as f:
            functional_text = f.read()
    classes, individuals = signature(functional_text)
    with tempfile.TemporaryDirectory() as tmp:
        status, text, log = _peer_run("consistency", path, tmp, timeout)
        if status != "ok" or text.strip() not in ("true", "false"):
            answer.incomplete.append("konclude|consistent")
            return answer.as_json()
        consistent = text.strip() == "true"
        answer.put("konclude", "consistent", consistent)
        if not consistent:
            return answer.as_json()
        status, text, log = _peer_run("classification", path, tmp, timeout)
        if status != "ok" or not text:
            return answer.as_json()
        subs, groups, _ = _owx_axioms(text)
        up = {}
        for a, b in subs:
            up.setdefault(a, set()).add(b)
        for g in groups:
            for a in g:
                for b in g:
                    up.setdefault(a, set()).add(b)

        closure = {x: reachable(up, x) for x in [THING] + classes}
        unsat = {x for x in classes if NOTHING in closure[x]}
        for x in classes:
            answer.put("konclude", f"unsat {short(x)}", x in unsat)
        for x in [THING] + classes:
            if x in unsat:
                continue
            for y in classes:
                if x != y:
                    answer.put("konclude", f"sub {short(x)} {short(y)}", y in closure[x])
        if not individuals:
            return answer.as_json()
        status, text, log = _peer_run("realization", path, tmp, timeout)
        if status != "ok" or not text:
            return answer.as_json()
        _, _, types = _owx_axioms(text)
        got = set(types)
        for a in individuals:
            for x in classes:
                answer.put("konclude", f"type {short(a)} {short(x)}", (a, x) in got)
    return answer.as_json()


# --- comparison


def merge(answers):
    """{route: answer} -> (facts by item {item: {source: value}}, incomplete count, failures)."""
    by_item = {}
    incomplete = 0
    failures = []
    for route, answer in answers.items():
        for key, value in answer["facts"].items():
            function, item = key.split("|", 1)
            by_item.setdefault(item, {})[f"{route}/{function}"] = value
        incomplete += len(answer["incomplete"])
        failures += [f"{route}: {f}" for f in answer["failures"]]
    return by_item, incomplete, failures


def disagreements(answers):
    """Every item two sources answer differently, as (item, {source: value}), and each
    failure as ("failure", {route: text})."""
    by_item, _, failures = merge(answers)
    out = []
    inconsistent = any(v is False for v in by_item.get("consistent", {}).values())
    for item, sources in sorted(by_item.items()):
        if item != "consistent" and inconsistent:
            continue  # everything is entailed once some source finds the ontology inconsistent
        if len(set(sources.values())) > 1:
            out.append((item, sources))
    for f in failures:
        route, _, text = f.partition(": ")
        out.append(("failure", {route: text}))
    return out


if __name__ == "__main__":
    print(json.dumps(run_in_process(sys.argv[1], sys.argv[2])))
