"""A kelmon call answered in a subprocess with no wall-clock bound left to
decide anything (the oracle, instance and fall-through bounds are off or far
away), so that its answer does not depend on the machine's speed."""

import json
import os
import subprocess
import sys

NO_CLOCK = {"KELMON_CONSISTENCY_FALLBACK_MS": "100000000", "KELMON_JUSTIFY_ORACLE_MS": "0",
            "KELMON_REALIZE_PAIR_TIMEOUT_MS": "0", "KELMON_JUSTIFY_SEARCH_MS": "0"}

# kelmon.classify(path) with neither a pair nor a global deadline: [complete,
# undecided pairs, unsatisfiable classes, the sorted direct [sub, super] pairs
# of the satisfiable classes].
CLASSIFY = ("(lambda c: [c.complete, c.timed_out_pairs, c.unsatisfiable, sorted([a, b] for a in c.classes"
            " if a not in c.unsatisfiable for b in c.direct_subsumers(a))])"
            "(kelmon.classify(path, per_pair_timeout_ms=10**8, global_deadline_ms=None))")


def answer_without_clock(expression, path, query, env):
    """(answer, warning texts) of `expression` over `path` and `query`, under `env` besides NO_CLOCK."""
    code = ("import json, sys, warnings, kelmon\n"
            f"path, query = {str(path)!r}, {query!r}\n"
            "with warnings.catch_warnings(record=True) as w:\n"
            "    warnings.simplefilter('always')\n"
            f"    answer = {expression}\n"
            "print(json.dumps([answer, [str(x.message) for x in w]]))\n")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=600,
                          env={**os.environ, **NO_CLOCK, **env}, check=False)
    assert done.returncode == 0, done.stderr[-2000:]
    return json.loads(done.stdout)


def with_axioms(path, extra, tmp_path):
    """The document at `path` with the functional-syntax axioms `extra` added (a copy
    under tmp_path), or `path` itself when there are none."""
    if not extra:
        return path
    with open(path, encoding="utf-8") as f:
        text = f.read().rstrip()
    assert text.endswith(")")
    copy = tmp_path / "o.ofn"
    copy.write_text(text[:-1] + extra + "\n)\n")
    return str(copy)
