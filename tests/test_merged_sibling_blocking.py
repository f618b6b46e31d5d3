"""A node a sibling was merged into has a second edge to its parent: it must not be
blocked by a node with equal labels that has only the edge it was created through.

In merged_sibling_edge Root's r1-child must merge its r- and s-children into one node,
whose inverse at-most then reaches back to the parent over s: Root is unsatisfiable.
A node of the same labels built first under Root's r2-child has no such s-edge; were
it to block the merged node, the clash would never show. Checked by hand (the peer
reasoner calls Root satisfiable; it also calls the same shape without the r2-child
satisfiable, so it misses the at-most, not the blocking). Both routes must agree.
merged_sibling_edge_hyper is the same shape in the order the hypertableau builds in
(the merged node's labels there equal the blocker's only with one filler for both).
"""

import os

import pytest

import kelmon
from answer_checks import UNBOUNDED, use_route

DATA = os.path.join(os.path.dirname(__file__), "data")
PATHS = [
    pytest.param(os.path.join(DATA, "merged_sibling_edge.ofn"), id="tableau-order"),
    pytest.param(os.path.join(DATA, "merged_sibling_edge_hyper.ofn"), id="hyper-order"),
]
NS = "http://ex.org/m#"
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"
ROUTES = [pytest.param({}, id="default"), pytest.param({"KELMON_HYPERTABLEAU": "0"}, id="tableau")]

# (class, unsatisfiable)
CASES = [("Root", True), ("P", False), ("X", False)]


@pytest.mark.parametrize("path", PATHS)
@pytest.mark.parametrize("route", ROUTES)
def test_classification_finds_root_unsatisfiable(route, path, monkeypatch):
    use_route(monkeypatch.setenv, route)
    c = kelmon.classify(path, **UNBOUNDED)
    assert c.complete
    for name, unsat in CASES:
        assert c.is_subclass(NS + name, NOTHING) == unsat, name


@pytest.mark.parametrize("path", PATHS)
@pytest.mark.parametrize("route", ROUTES)
@pytest.mark.parametrize("name, unsat", CASES)
def test_single_query_agrees(route, path, name, unsat, monkeypatch):
    use_route(monkeypatch.setenv, route)
    assert kelmon.is_subclass_of(path, NS + name, NOTHING) == unsat
