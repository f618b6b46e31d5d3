"""Helpers of the table tests that ask one case through every function that can show
its answer: the routes they run over, the warnings they expect, and the checks a case
with `classes`, `consistent`, `unsat`, `holds` and `fails` (short names under a
namespace) is put through."""

import contextlib
import warnings

import pytest

import kelmon

UNBOUNDED = {"per_pair_timeout_ms": 0, "global_deadline_ms": 0}

# The default route, the tableau in place of the hypertableau, and the tableau in
# place of saturation for individuals: each a set of switches.
ROUTES = [
    pytest.param({}, id="default"),
    pytest.param({"KELMON_HYPERTABLEAU": "0"}, id="tableau"),
    pytest.param({"KELMON_REALIZE_SATURATION": "0"}, id="realize-tableau"),
]


def use_route(set_switch, route):
    """Sets the route's switches for the running test."""
    for name, value in route.items():
        set_switch(name, value)


@contextlib.contextmanager
def complete_answers():
    """Inside, an IncompleteQueryWarning is an error."""
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        yield


def quiet(fn, *args, **kwargs):
    """The answer and the IncompleteQueryWarning messages it came with."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        answer = fn(*args, **kwargs)
    return answer, [str(w.message) for w in caught if issubclass(w.category, kelmon.IncompleteQueryWarning)]


class AnswerCase:
    """A fixture and its right answers over the classes it names (short names): whether
    it is consistent, which classes are unsatisfiable, subsumptions that hold and ones
    that do not, and (when given) each individual's types. `path` is the fixture's file,
    or None where the test writes the document itself."""

    def __init__(self, name, path, classes, consistent=True, unsat=(), holds=(), fails=(), types=None):
        self.name = name
        self.path = path
        self.classes = list(classes)
        self.consistent = consistent
        self.unsat = set(unsat)
        self.holds = list(holds)
        self.fails = list(fails)
        self.types = types

    def __repr__(self):
        return self.name


def check_is_consistent(path, case, ns):
    with complete_answers():
        assert kelmon.is_consistent(path) is case.consistent


def check_classify(path, case, ns):
    result = kelmon.classify(path, **UNBOUNDED)
    assert result.inconsistent is not case.consistent
    if not case.consistent:
        return
    assert result.complete
    assert {c.removeprefix(ns) for c in result.unsatisfiable} == case.unsat
    for sub, sup in case.holds:
        assert result.is_subclass(ns + sub, ns + sup), (sub, sup)
    for sub, sup in case.fails:
        assert not result.is_subclass(ns + sub, ns + sup), (sub, sup)


def check_is_subclass_of(path, case, ns):
    with complete_answers():
        for sub, sup in case.holds:
            assert kelmon.is_subclass_of(path, ns + sub, ns + sup) is True, (sub, sup)
        for sub, sup in case.fails:
            assert kelmon.is_subclass_of(path, ns + sub, ns + sup) is (not case.consistent), (sub, sup)


def check_is_class_satisfiable(path, case, ns):
    with complete_answers():
        for c in case.classes:
            expected = case.consistent and c not in case.unsat
            assert kelmon.is_class_satisfiable(path, ns + c) is expected, c


NOTHING = "http://www.w3.org/2002/07/owl#Nothing"


def check_rows(classification, ns, rows, wall_clock=False):
    """Each (sub, sup, entailed) row against a complete classification; a sup of None
    asks whether sub is unsatisfiable. A call under the default bounds, which are
    wall-clock ones (``wall_clock``), may come back flagged on a busy machine: then
    only what it claims is checked, and no row it leaves out may be claimed."""
    assert classification.complete or wall_clock
    for sub, sup, entailed in rows:
        if entailed and not classification.complete:
            continue
        if sup is None:
            assert (ns + sub in classification.unsatisfiable) == entailed, sub
        else:
            assert classification.is_subclass(ns + sub, ns + sup) == entailed, (sub, sup)


def check_row_queries(path, ns, sub, sup, entailed):
    """One such row through the single-question functions."""
    if sup is None:
        assert kelmon.is_class_satisfiable(path, ns + sub) != entailed
        assert kelmon.is_subclass_of(path, ns + sub, NOTHING) == entailed
    else:
        assert kelmon.is_subclass_of(path, ns + sub, ns + sup) == entailed


# By name, in the order the tests list them; each test module adds its own realize check.
CLASS_CHECKS = {
    "is_consistent": check_is_consistent,
    "classify": check_classify,
    "is_subclass_of": check_is_subclass_of,
    "is_class_satisfiable": check_is_class_satisfiable,
}
