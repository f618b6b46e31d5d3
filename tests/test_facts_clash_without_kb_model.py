"""A classification whose run over the asserted facts gave no verdict (cut short,
untrusted, or not built) must not take satisfiable class tests that leave the
facts out for a proof of consistency.

nominal_outside_its_class.ofn: q⁻(b, d) and range(q⁻) = domain(q) ⊑ A put d in A,
which is disjoint from {d}: inconsistent (the peer agrees). Without the KB run
the classification answered it consistent, complete, with every class
satisfiable. The variants reach d's class through a same-individual and a class
assertion."""

import os

import pytest

import kelmon
from clockless_calls import with_axioms

DATA = os.path.join(os.path.dirname(__file__), "data")
PATH = os.path.join(DATA, "nominal_outside_its_class.ofn")

VARIANTS = [
    ("inverse-range", ""),
    ("class-assertion", "Declaration(NamedIndividual(:e)) ClassAssertion(:C :e) SameIndividual(:e :d)"),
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
