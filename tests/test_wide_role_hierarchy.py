"""One role above many sub-roles: the hypertableau takes the role hierarchy
into its clause index, so its models decide the pairs without the tableau.
Each case runs in a child process with the tableau pinned to one node and no
clock bound, so only a trusted model can decide a non-subsumption."""

import json
import os
import subprocess
import sys

import pytest

X = "http://x/"
N = 70

CHILD = """
import json, sys, kelmon
c = kelmon.classify(sys.argv[1], per_pair_timeout_ms=0, global_deadline_ms=0)
pairs = sorted([a, b] for a in c.classes for b in c.classes if a != b and c.is_subclass(a, b))
print(json.dumps({"complete": c.complete, "timed_out": c.timed_out_pairs, "pairs": pairs,
                  "unsat": c.unsatisfiable}))
"""


def wide_hierarchy(n):
    axioms = [f"SubObjectPropertyOf(:r{i} :related)" for i in range(n)]
    axioms.append("EquivalentClasses(:A ObjectSomeValuesFrom(:related :B))")
    for i in range(n):
        # Ci's successor may be a D instead of a B: only a model shows Ci ⋢ A.
        axioms.append(f"SubClassOf(:C{i} ObjectSomeValuesFrom(:r{i} ObjectUnionOf(:B :D)))")
        axioms.append(f"SubClassOf(:E{i} ObjectSomeValuesFrom(:r{i} :B))")
    return f"Prefix(:=<{X}>)\nOntology(<{X}o>\n" + "\n".join(axioms) + "\n)\n"


EXACT = sorted([X + f"E{i}", X + "A"] for i in range(N))


@pytest.mark.parametrize("cap, complete", [
    # The default gate: the wide role's long sub-role row does not keep the hierarchy out.
    (None, True),
    # A gate no super-role row passes: the models are not trusted, the pinned
    # tableau decides nothing, and the answer says so without inventing a pair.
    ("1", False),
], ids=["default", "hierarchy-kept-out"])
def test_a_wide_role_hierarchy_leaves_the_models_trusted(tmp_path, cap, complete):
    path = tmp_path / "wide.ofn"
    path.write_text(wide_hierarchy(N))
    env = dict(os.environ, KELMON_MAX_NODES="1")
    env.pop("KELMON_CLASSIFY_ROLE_HIERARCHY_MAX_CLOSURE", None)
    if cap is not None:
        env["KELMON_CLASSIFY_ROLE_HIERARCHY_MAX_CLOSURE"] = cap
    out = subprocess.run([sys.executable, "-c", CHILD, str(path)], capture_output=True, env=env, timeout=600)
    assert out.returncode == 0, out.stderr.decode()[-2000:]
    got = json.loads(out.stdout)
    assert got["unsat"] == []
    assert got["complete"] is complete
    if complete:
        assert got["timed_out"] == 0
        assert got["pairs"] == EXACT
    else:
        assert got["timed_out"] > 0
        assert set(map(tuple, got["pairs"])) <= set(map(tuple, EXACT))
