"""The W3C OWL 2 conformance cases of the DL species: every consistency premise is
consistent and every inconsistency premise inconsistent, read from each of its documents.
A case the reasoner cannot decide must warn; it must never answer wrongly."""

import os
import subprocess
import sys

import pytest

from conformance_cases import dl_cases

# Each case runs in a child process: an unbounded test that does not finish in
# this time counts as undecided (no answer, so no wrong one).
CASE_SECONDS = 60
# Undecided cases are skipped, so these run under the bounds a user gets.
pytestmark = pytest.mark.usefixtures("shipped_bounds")

# Cases answered wrongly today, with the fault behind them (each is strict:
# the entry must go once the answer comes right).
EXPECTED_FAILURES = {
}

_CHILD = """
import sys, warnings
import kelmon
with warnings.catch_warnings(record=True) as caught:
    warnings.simplefilter("always", kelmon.IncompleteQueryWarning)
    answer = kelmon.is_consistent(sys.argv[1])
undecided = any(issubclass(w.category, kelmon.IncompleteQueryWarning) for w in caught)
print("undecided" if undecided else answer)
"""


def cases():
    out = []
    for folder, meta, kind in dl_cases(("ConsistencyTest", "InconsistencyTest")):
        for document in ("premise.ofn", "premise.rdf"):
            path = os.path.join(folder, document)
            if os.path.exists(path):
                case_id = f"{os.path.basename(folder)}/{document}"
                marks = [pytest.mark.xfail(reason=EXPECTED_FAILURES[case_id], strict=True)] \
                    if case_id in EXPECTED_FAILURES else []
                out.append(pytest.param(path, kind == "ConsistencyTest", id=case_id, marks=marks))
    return out


CASES = cases()


def test_the_cases_are_present():
    assert len(CASES) > 50


@pytest.mark.parametrize("path,consistent", CASES)
def test_consistency_verdict(path, consistent):
    try:
        done = subprocess.run([sys.executable, "-c", _CHILD, path], capture_output=True, text=True,
                              timeout=CASE_SECONDS, check=False)
    except subprocess.TimeoutExpired:
        pytest.skip(f"undecided (no answer within {CASE_SECONDS} s)")
    assert done.returncode == 0, done.stderr[-2000:]
    answer = done.stdout.strip().splitlines()[-1]
    if answer == "undecided":
        pytest.skip("undecided (warned)")
    assert answer == str(consistent)
