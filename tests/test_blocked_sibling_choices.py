"""Siblings made by one at-least restriction start with the same classes, so
without inverse roles the younger is blocked by the older before either
chooses a disjunct. An at-most restriction of their parent counts each with
its own classes: while the blocked one has not chosen, two successors in
A ⊔ B pass under ≤1 r.A and ≤0 r.B, so that graph is no model. Both files are inconsistent (the peer agrees):
a:X with X ≡ ≥2 r.(A ⊔ B) ⊓ ≤1 r.A ⊓ ≤0 r.B, and ⊤ ⊑ ≥3 r.(A ⊔ B) ⊓ ≤1 r.A ⊓
≤1 r.B with no facts (consistency from a class's model)."""

import os

import pytest

import kelmon

DATA = os.path.join(os.path.dirname(__file__), "data")
ABOX = os.path.join(DATA, "blocked_sibling_choices.ofn")
TBOX = os.path.join(DATA, "blocked_sibling_choices_tbox.ofn")


@pytest.mark.parametrize("path", [ABOX, TBOX], ids=["facts", "tbox-only"])
@pytest.mark.parametrize("hyper", ["1", "0"], ids=["hyper-class-tests", "tableau-class-tests"])
def test_inconsistent(monkeypatch, path, hyper):
    monkeypatch.setenv("KELMON_HYPERTABLEAU", hyper)
    assert kelmon.is_consistent(path) is False
    assert kelmon.classify(path).inconsistent


def test_class_unsatisfiable():
    assert kelmon.is_class_satisfiable(ABOX, "http://ex.org/g#X") is False
