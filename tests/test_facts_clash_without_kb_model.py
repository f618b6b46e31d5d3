"""A classification whose run over the asserted facts gave no verdict (cut short,
untrusted, or not built) must not take satisfiable class tests that leave the
facts out for a proof of consistency.

nominal_outside_its_class.ofn: A is disjoint from {d}, C ⊑ A, range(q⁻) = domain(q)
⊑ A, and b ∈ C: consistent. Each variant puts d in A (by q⁻(b, d), by e ∈ C with e = d,
by d ∈ C): inconsistent (the peer agrees). Without the KB run the classification
answered every variant consistent, complete, with every class satisfiable."""

import os

import pytest

import kelmon
from clockless_calls import with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data")
PATH = os.path.join(DATA, "nominal_outside_its_class.ofn")

VARIANTS = [
    ("inverse-range", "ObjectPropertyAssertion(ObjectInverseOf(:q) :b :d)"),
    ("same-individual", "ClassAssertion(:C :e) SameIndividual(:e :d)"),
    ("asserted-type", "ClassAssertion(:C :d)"),
]
# No KB run at all, and the default route.
SWITCHES = [{"KELMON_WEDGE_CONSISTENCY": "0"}, {}]


@pytest.mark.parametrize("switches", SWITCHES, ids=["no-kb-run", "default"])
@pytest.mark.parametrize("name, extra", VARIANTS, ids=[v[0] for v in VARIANTS])
def test_clash_through_a_nominal_is_found(monkeypatch, tmp_path, switches, name, extra):
    for key, value in switches.items():
        monkeypatch.setenv(key, value)
    path = with_axioms(PATH, extra, tmp_path)
    assert kelmon.is_consistent(path) is False
    unbounded = kelmon.classify(path, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert (unbounded.complete, unbounded.inconsistent) == (True, True)
    bounded = kelmon.classify(path)
    # Under the default bounds a loaded machine may leave it unsettled, never consistent.
    assert bounded.inconsistent or not bounded.complete


@pytest.mark.parametrize("switches", SWITCHES, ids=["no-kb-run", "default"])
def test_without_the_clash_the_facts_stay_consistent(monkeypatch, switches):
    for key, value in switches.items():
        monkeypatch.setenv(key, value)
    unbounded = kelmon.classify(PATH, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert (unbounded.complete, unbounded.inconsistent, unbounded.unsatisfiable) == (True, False, [])
