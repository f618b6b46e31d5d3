"""The other path of each strategy switch no other test sets.

A heuristic or tuning switch chooses how classification gets its answer, never
what the answer is: flipped from its default, every fixture below must classify
to the same taxonomy, consistency verdict and completeness as the default run.
The diagnostic switches must do what they say (print, dump, trace) and change
no answer either. Each row runs in its own process, since some switches are
read once per process.
"""

import json
import os
import subprocess
import sys
import textwrap

import pytest

from conftest import switch_reads
from shared_paths import CORPUS

ONTOLOGIES = os.path.join(CORPUS, "ontologies")
DATA = os.path.join(os.path.dirname(__file__), "data")

# Individuals with data values and disjunctions, a pure TBox with unsatisfiable
# classes, TBox nominals, a Horn TBox, two inconsistent ABoxes, a symmetric
# transitive role and counted data values: each switch's other path meets its case.
FIXTURES = [
    os.path.join(DATA, "family_small.ofn"),
    os.path.join(ONTOLOGIES, "koala.omn"),
    os.path.join(ONTOLOGIES, "pizza.ofn"),
    os.path.join(ONTOLOGIES, "wine.ofn"),
    os.path.join(DATA, "taxonomy.ofn"),
    os.path.join(DATA, "inconsistent.ofn"),
    os.path.join(DATA, "abox_clash.ofn"),
    os.path.join(DATA, "relation_clique.ofn"),
    os.path.join(DATA, "datavalues", "float_count.ofn"),
]

PROGRAM = textwrap.dedent("""
    import json, sys, warnings
    import kelmon
    sys.path.insert(0, {tests!r})
    from taxonomy_lines import taxonomy_lines
    warnings.simplefilter("ignore")
    out = {{}}
    for path in {fixtures!r}:
        c = kelmon.classify(path, **{bounds!r})
        out[path] = dict(inconsistent=c.inconsistent, complete=c.complete, classes=len(c.classes),
                         lines=sorted(taxonomy_lines(c)))
    print(json.dumps(out))
""")

UNBOUNDED = dict(per_pair_timeout_ms=0, global_deadline_ms=0)


def classify_all(env_switches, bounds=UNBOUNDED, fixtures=FIXTURES):
    """Each fixture's answer in a fresh process with the switches set; also its stderr."""
    env = dict(os.environ, **env_switches)
    program = PROGRAM.format(tests=os.path.dirname(__file__), fixtures=fixtures, bounds=bounds)
    done = subprocess.run([sys.executable, "-c", program], env=env, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr[-2000:]
    return json.loads(done.stdout), done.stderr


@pytest.fixture(scope="module")
def default_answers():
    answers, _ = classify_all({})
    return answers


# (switch, value other than its default): the strategy and tuning switches no
# other test sets.
OTHER_PATHS = [
    ("KELMON_HORN_SHORTCIRCUIT", "0"),
    ("KELMON_SAT_LOOKAHEAD", "1"),
    ("KELMON_PRECISE_CARD_DEPS", "0"),
    ("KELMON_SHADOW_DEP_PROBE", "1"),
    ("KELMON_ID_SHALLOW_MS", "0"),
    ("KELMON_ID_SHALLOW_MS", "1"),
    ("KELMON_CLASSIFY_PROBE_MIN_FRAC_PERMILLE", "0"),
    ("KELMON_CLASSIFY_PROBE_ON_INCOMPLETE", "0"),
    ("KELMON_CLASSIFY_INCONSISTENCY", "0"),
    ("KELMON_CLASSIFY_TBOX_FRAGMENT", "0"),
    ("KELMON_EARLY_INCONSISTENCY_PROBE", "1"),
    ("KELMON_LABEL_CACHE_PROBE", "1"),
    ("KELMON_LABEL_CACHE_TOTAL_MS", "1"),
    ("KELMON_COUNTING_PAIR_VERIFY", "0"),
    ("KELMON_SNAPSHOT_LAZY", "0"),
    ("KELMON_BOUND_DIVERGED_TAIL", "1"),
    ("KELMON_HYPER_TRUST_SAT_MIN_MS", "5"),
]


@pytest.mark.parametrize("name, value", OTHER_PATHS, ids=[f"{n}={v}" for n, v in OTHER_PATHS])
def test_the_other_path_gives_the_same_answer(default_answers, name, value):
    assert name in switch_reads()
    answers, _ = classify_all({name: value})
    for path, expected in default_answers.items():
        assert answers[path] == expected, f"{name}={value} changes the answer on {os.path.basename(path)}"


def assert_exact_or_flagged(answers, default_answers):
    """A bounded run reports the default answer, or says it is incomplete and invents nothing."""
    for path, expected in default_answers.items():
        got = answers[path]
        # Inconsistency is proved, never guessed; a cut run may miss it and say so.
        assert got["inconsistent"] <= expected["inconsistent"], path
        assert got["inconsistent"] == expected["inconsistent"] or not got["complete"], path
        if got["complete"]:
            assert got == expected, path
        elif not got["inconsistent"]:
            assert set(got["lines"]) <= set(expected["lines"]), path


# Paths whose unbounded runs take minutes on wine: they run under bounds.
BOUNDED_PATHS = [
    # Verifying every label refutation is slow where the TBox has disjunctions.
    ({"KELMON_CLASSIFY_VERIFY_REFUTATIONS": "1"}, dict(per_pair_timeout_ms=100, global_deadline_ms=20000)),
    # A 1 ms deadline for a call that has only a per-pair bound may cut any run.
    ({"KELMON_AGGREGATE_DEADLINE_MS": "1"}, dict(per_pair_timeout_ms=100, global_deadline_ms=None)),
]


@pytest.mark.parametrize("switches, bounds", BOUNDED_PATHS, ids=[next(iter(s)) for s, _ in BOUNDED_PATHS])
def test_a_bounded_path_is_exact_or_flagged(default_answers, switches, bounds):
    answers, _ = classify_all(switches, bounds=bounds)
    assert_exact_or_flagged(answers, default_answers)


def test_the_eli_probe_reports_the_fragment(default_answers):
    pizza = os.path.join(ONTOLOGIES, "pizza.ofn")
    answers, err = classify_all({"KELMON_CB_ELI_PROBE": ""}, fixtures=[pizza])
    assert answers[pizza] == default_answers[pizza]
    # pizza's disjoint and universal axioms put it outside ELI.
    assert "cb-eli-eligible: false" in err


def test_the_label_dump_lists_every_class_and_its_verdict(default_answers, tmp_path):
    pizza = os.path.join(ONTOLOGIES, "pizza.ofn")
    dump = tmp_path / "labels.txt"
    answers, _ = classify_all({"KELMON_DUMP_LABELS": str(dump)}, fixtures=[pizza])
    assert answers[pizza] == default_answers[pizza]
    text = dump.read_text(encoding="utf-8")
    head = text.split("#tainted", 1)[0].splitlines()
    verdicts = [line.split()[1] for line in head if line and line[0].isdigit()]
    unsat = sum(1 for line in default_answers[pizza]["lines"] if line.startswith("unsat"))
    # One label per class; a label may lack a verdict, never give a wrong one.
    assert len(verdicts) == default_answers[pizza]["classes"]
    assert set(verdicts) <= {"sat", "unsat", "noverdict"} and verdicts.count("unsat") <= unsat
    assert "#times" in text and "#closure" in text


def test_the_memory_trace_prints_as_often_as_asked(default_answers):
    pizza = os.path.join(ONTOLOGIES, "pizza.ofn")
    rare, err_rare = classify_all({"KELMON_TRACE_RSS": "1"}, fixtures=[pizza])
    often, err_often = classify_all({"KELMON_TRACE_RSS": "1", "KELMON_TRACE_RSS_EVERY": "1"}, fixtures=[pizza])
    assert rare[pizza] == often[pizza] == default_answers[pizza]
    assert err_often.count("[rss]") > err_rare.count("[rss]") > 0
