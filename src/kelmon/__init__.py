"""kelmon: an OWL 2 DL reasoner with a C++ engine.

Every function of the native module is re-exported here. Functions whose
answer a bound or a dropped axiom may leave incomplete return the answer alone
and warn with :class:`IncompleteQueryWarning`; the native module never warns
(its functions return the flag, or have a private twin that returns it).
A broken internal invariant (a bug) raises :class:`InternalFailure`, which
derives from ``BaseException``.
"""

from . import _native
from ._native import *  # noqa: F401,F403

__version__ = _native.__version__
InternalFailure = _native.InternalFailure
IncompleteQueryWarning = _native.IncompleteQueryWarning


_MAY_MISS = (
    "\n\nReturns the answer alone. When it may miss entries (a bounded test ran out of\n"
    "time or could not settle a case, or conversion dropped an axiom), an\n"
    "IncompleteQueryWarning is issued; the warning can also come when the answer\n"
    "happens to be complete."
)
# Why each function's answer may be wrong when it is flagged: the warning says it.
_PAIR_TEST_CUT = ("a pair test ran out of its bound (per_pair_timeout_ms), or the call out of its own "
                  "(global_deadline_ms), before every pair was decided, or conversion dropped axioms (see "
                  "dropped_axioms) that the answer does not account for, so entries may be missing")
_WHY_INCOMPLETE = {
    "disjoint_classes": "a class or pair test ran out of its bound (per_pair_timeout_ms), or the call out of its "
    "own (global_deadline_ms), before every pair was decided, or conversion dropped axioms (see dropped_axioms) "
    "that the answer does not account for, so pairs may be missing",
    "same_individuals": _PAIR_TEST_CUT,
    "different_individuals": _PAIR_TEST_CUT,
    "object_property_values": "a test ran out of its bound (per_pair_timeout_ms), the call out of its own "
    "(global_deadline_ms), or the TBox lets values join individuals that no assertion connects (those pairs are "
    "not tested), so values may be missing",
}

_PAIR_BOUNDS = (
    "Each pair test is bounded by ``per_pair_timeout_ms`` (default 1000) and the\n"
    "whole call by ``global_deadline_ms`` (default 60000); None or 0 means unbounded."
)

# Native functions that return (answer, incomplete), with the docstrings of
# their Python-layer wrappers, which return the answer alone.
_INCOMPLETE_TUPLE_FUNCTIONS = {
    "disjoint_classes": "A list of the pairs ``(c, d)`` of named classes entailed to be disjoint\n"
    "(``C ⊓ D`` is proven unsatisfiable).\n" + _PAIR_BOUNDS + _MAY_MISS,
    "same_individuals": "A list of the groups of named individuals entailed to be the same (asserted,\n"
    "forced by functional properties, or entailed).\n" + _PAIR_BOUNDS + _MAY_MISS,
    "different_individuals": "A list of the pairs ``(a, b)`` of named individuals entailed to be different\n"
    "(``{a} ⊓ {b}`` is proven unsatisfiable).\n" + _PAIR_BOUNDS + _MAY_MISS,
    "object_property_values": "A list of the entailed object property values ``(subject, property, object)``\n"
    "over named individuals.\n" + _PAIR_BOUNDS + _MAY_MISS,
}


# functools and warnings are left out of the import: functools alone pulls in
# collections and more, a few milliseconds of every process's start, and
# warnings is needed only once an answer is flagged.
_WRAPPER_ASSIGNMENTS = ("__module__", "__name__", "__qualname__", "__doc__", "__annotations__")


def _wraps(wrapped):
    """What ``functools.wraps(wrapped)`` does to the function it decorates."""

    def decorate(wrapper):
        for attr in _WRAPPER_ASSIGNMENTS:
            try:
                value = getattr(wrapped, attr)
            except AttributeError:
                continue
            setattr(wrapper, attr, value)
        wrapper.__dict__.update(getattr(wrapped, "__dict__", {}))
        wrapper.__wrapped__ = wrapped
        return wrapper

    return decorate


def _warn(message):
    import warnings

    # Two levels up: past this helper and the wrapper, at the caller's line.
    warnings.warn(message, IncompleteQueryWarning, stacklevel=3)


def _unpack_incomplete(native, doc=None):
    @_wraps(native)
    def wrapper(*args, **kwargs):
        answer, incomplete = native(*args, **kwargs)
        if incomplete:
            _warn(f"kelmon.{native.__name__}: {_WHY_INCOMPLETE[native.__name__]}")
        return answer

    wrapper.__module__ = __name__
    if doc is not None:
        wrapper.__doc__ = doc
    return wrapper


for _name, _doc in _INCOMPLETE_TUPLE_FUNCTIONS.items():
    globals()[_name] = _unpack_incomplete(getattr(_native, _name), _doc)
del _name, _doc

_DROPPED = "conversion dropped axioms (see dropped_axioms) that the answer does not account for"
# The expression's own definition lost a part in conversion: dropped_axioms, which
# reports on the document, does not list it.
_EXPRESSION = ("conversion left out a part of the expression itself (a construct it cannot take there, such as a "
               "number restriction on owl:topObjectProperty or on a property that is not simple)")
_UNDECIDED = "a bound stopped the test before it decided; the answer is the default"
# A saturation the answer needs stopped at the process's memory budget.
_MEMORY_CUT = "a run the answer needs stopped at the memory budget (KELMON_MEMORY_BUDGET_MB); entries may be missing"
_REALIZATION_CUT = ("an instance test ran out of time or hit a search bound, or the classification behind it was cut "
                    "short; an entry may be missing")

# Native functions with a private twin ``_<name>_flagged`` that returns
# ``(answer, reasons)``: the name the warning gives, and what each reason says.
# "bound": a bound stopped a test before it decided; "dropped": conversion
# dropped axioms the answer may depend on.
_WHY_FLAGGED = {
    "classify": ("classify", {"dropped": _DROPPED}),
    "classify_bytes": ("classify", {"dropped": _DROPPED}),
    "is_consistent": ("is_consistent", {"bound": _UNDECIDED, "dropped": _DROPPED}),
    "is_class_satisfiable": ("is_class_satisfiable", {"bound": _UNDECIDED, "dropped": _DROPPED}),
    "is_subclass_of": ("is_subclass_of", {"bound": _UNDECIDED, "dropped": _DROPPED}),
    "is_instance_of": ("is_instance_of", {
        # A True answer can carry the flag too: the consistency check it rests on was cut.
        "bound": "the instance test, or the consistency check it rests on, ran out of time or hit a search bound; "
        "a False answer is a guess, a True one holds unless the ontology is inconsistent",
        "dropped": _DROPPED,
    }),
    "instances_of": ("instances_of", {
        "bound": "an instance test ran out of time (750 ms for each of its runs, 60 s the call) or hit a search "
        "bound; an instance may be missing",
        "dropped": _DROPPED,
    }),
    "realize": ("realize", {
        "bound": "an instance test ran out of time or hit a search bound, or the classification behind it was "
        "cut short (750 ms for each run of a test, 60 s the call); a type may be missing or not the most specific",
        "dropped": _DROPPED,
    }),
    "justify_all": ("justify_all", {
        "bound": "a test the search needed could not be decided; a justification may be missing",
    }),
    "repair": ("repair", {
        "bound": "a test the search needed could not be decided; a repair may be missing or not minimal",
    }),
    "diagnose": ("diagnose", {
        "bound": "the classification ran out of its bound (KELMON_JUSTIFY_SEARCH_MS) before every class was "
        "decided; an unsatisfiable class may be missing, and a root may be derived from a missing one",
    }),
    "class_expression_satisfiable": ("class_expression_satisfiable", {
        "bound": _UNDECIDED,
        "dropped": "conversion dropped axioms (see dropped_axioms) that could make the expression unsatisfiable",
        "expression": _EXPRESSION + ", which could make the expression unsatisfiable",
    }),
    "class_expression_entailed_subclass": ("class_expression_entailed_subclass", {
        "bound": _UNDECIDED,
        "dropped": "conversion dropped axioms (see dropped_axioms) that could make the subsumption entailed",
        "expression": _EXPRESSION + ", which could make the subsumption entailed",
    }),
    "class_expression_instances": ("class_expression_instances", {
        "bound": "an instance test ran out of time (750 ms for each of its runs, 60 s the call) or hit a search "
        "bound; an instance may be missing",
        "dropped": "conversion dropped axioms (see dropped_axioms) that could make more individuals instances",
        "expression": _EXPRESSION + ", which could make more individuals instances",
    }),
    "materialize_inferred_subclass_axioms": ("materialize_inferred_subclass_axioms", {
        "bound": "a subsumption test could not be decided; a pair may be missing",
        "dropped": _DROPPED,
    }),
    "materialize_inferred_class_assertions": ("materialize_inferred_class_assertions", {
        "bound": _REALIZATION_CUT,
        "dropped": _DROPPED,
    }),
    "materialize_existential_successors": ("materialize_existential_successors", {
        "bound": _REALIZATION_CUT,
        "dropped": _DROPPED,
    }),
    "materialize_inferred_property_assertions": ("materialize_inferred_property_assertions",
                                                 {"bound": _MEMORY_CUT, "dropped": _DROPPED}),
    "materialize_inferred_data_property_assertions": ("materialize_inferred_data_property_assertions",
                                                      {"bound": _MEMORY_CUT, "dropped": _DROPPED}),
    "materialize_inferred_subobjectproperty_axioms": ("materialize_inferred_subobjectproperty_axioms",
                                                      {"bound": _MEMORY_CUT, "dropped": _DROPPED}),
    "materialize_inferred_subdataproperty_axioms": ("materialize_inferred_subdataproperty_axioms",
                                                    {"bound": _MEMORY_CUT, "dropped": _DROPPED}),
    "data_property_values": ("data_property_values", {"bound": _MEMORY_CUT, "dropped": _DROPPED}),
}


def _warn_per_reason(public, flagged, label, why):
    """``public``'s signature and documentation over ``flagged``'s call, warning once per reason."""

    @_wraps(public)
    def wrapper(*args, **kwargs):
        answer, reasons = flagged(*args, **kwargs)
        for reason in reasons:
            _warn(f"kelmon.{label}: {why[reason]}")
        return answer

    wrapper.__module__ = __name__
    # The native signature, as the functions that return the answer alone show it.
    wrapper.__text_signature__ = getattr(public, "__text_signature__", None)
    return wrapper


for _name, (_label, _why) in _WHY_FLAGGED.items():
    globals()[_name] = _warn_per_reason(getattr(_native, _name), getattr(_native, f"_{_name}_flagged"), _label, _why)
del _name, _label, _why


def _prepared_justify_all(public, flagged, why):
    """The method ``public`` over the method ``flagged``, warning once per reason as the module's ``justify_all``."""

    @_wraps(public)
    def justify_all(self, *args, **kwargs):
        answer, reasons = flagged(self, *args, **kwargs)
        for reason in reasons:
            _warn(f"kelmon.PreparedOntology.justify_all: {why[reason]}")
        return answer

    justify_all.__text_signature__ = public.__text_signature__
    return justify_all


# A method of a type the native module made: the same warning as the module's justify_all.
_native.PreparedOntology.justify_all = _prepared_justify_all(
    _native.PreparedOntology.justify_all, _native.PreparedOntology._justify_all_flagged, _WHY_FLAGGED["justify_all"][1])

__all__ = list(_native.__all__) + ["IncompleteQueryWarning", "InternalFailure"]
