"""Self restrictions under a universal: their clauses sit on the successor, and
label runs that share one graph must still bring their facts back up."""

import os

import pytest

import kelmon

PATH = os.path.join(os.path.dirname(__file__), "data", "self_below_centre.ofn")
NS = "http://ex.org/g#"

# (sub, sup, entailed): A's s-successor loops over r, so it is in R and A in
# Back; B's and E's successors do not loop.
CASES = [("A", "Back", True), ("G", "R", True), ("B", "Back", False), ("E", "R", False), ("A", "R", False)]


@pytest.mark.parametrize("forest", ["1", "0"], ids=["shared_graph", "alone"])
def test_classification(monkeypatch, forest):
    monkeypatch.setenv("KELMON_LABEL_FOREST", forest)
    c = kelmon.classify(PATH, per_pair_timeout_ms=0, global_deadline_ms=0)
    assert c.complete
    for sub, sup, entailed in CASES:
        assert c.is_subclass(NS + sub, NS + sup) == entailed, (sub, sup)
    # U's successor must loop (G) and must not (N).
    assert c.unsatisfiable == [NS + "U"]
