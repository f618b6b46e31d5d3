"""The thin Python layer: incomplete tuples become answers plus IncompleteQueryWarning."""

import inspect
import os
import warnings

import pytest

import kelmon


def fake(answer, incomplete):
    def disjoint_classes(path):
        """disjoint_classes(path)"""
        return answer, incomplete

    return kelmon._unpack_incomplete(disjoint_classes)


def test_complete_answer_is_returned_alone_without_warning():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert fake([("A", "B")], False)("x.ofn") == [("A", "B")]


def test_incomplete_answer_warns_at_the_callers_line_and_is_still_returned():
    with pytest.warns(kelmon.IncompleteQueryWarning, match="disjoint_classes") as caught:
        assert fake(True, True)("x.ofn") is True
    assert len(caught) == 1 and caught[0].filename == __file__


@pytest.mark.parametrize("name", kelmon._INCOMPLETE_TUPLE_FUNCTIONS)
def test_wrapped_functions_keep_the_native_signature_and_document_their_own_result(name):
    wrapped, original = getattr(kelmon, name), getattr(kelmon._native, name)
    assert wrapped is not original
    assert inspect.signature(wrapped) == inspect.signature(original)
    # the native text speaks of a (answer, flag) tuple; the wrapper returns the answer and warns
    assert "completeness flag" in original.__doc__
    assert "completeness flag" not in wrapped.__doc__
    assert "Returns the answer alone." in wrapped.__doc__
    assert "IncompleteQueryWarning" in wrapped.__doc__


def test_internal_failure_is_catchable_by_name_and_stays_out_of_the_native_names():
    with pytest.raises(kelmon.InternalFailure, match="^class count fits in u32$"):
        kelmon._native._fail_invariant("class count fits in u32")
    try:
        kelmon._native._fail_invariant("TableauContext: branch id counter overflowed u32")
    except Exception:  # noqa: BLE001 - the point is that this does not catch it
        pytest.fail("InternalFailure must not be an Exception")
    except kelmon.InternalFailure as failure:
        assert str(failure) == "TableauContext: branch id counter overflowed u32"
    assert kelmon.InternalFailure.__module__ == "kelmon"
    assert "InternalFailure" in kelmon.__all__
    assert "InternalFailure" not in kelmon._native.__all__


def test_the_incomplete_warning_is_the_extensions_class_exported_by_the_package():
    warning = kelmon.IncompleteQueryWarning
    assert warning is kelmon._native.IncompleteQueryWarning
    assert issubclass(warning, UserWarning) and warning.__module__ == "kelmon"
    assert "IncompleteQueryWarning" in kelmon.__all__
    assert "IncompleteQueryWarning" not in kelmon._native.__all__
    # what a flagged native answer turns into is that very class
    with pytest.warns(kelmon._native.IncompleteQueryWarning):
        fake([], True)("x.ofn")


def test_functions_without_incomplete_flag_are_the_native_objects():
    assert kelmon.object_property_hierarchy is kelmon._native.object_property_hierarchy
    assert kelmon.justify is kelmon._native.justify


def test_every_flagged_twin_has_a_wrapper_and_stays_out_of_the_public_names():
    twins = {n[1:-len("_flagged")] for n in dir(kelmon._native) if n.startswith("_") and n.endswith("_flagged")}
    assert twins == set(kelmon._WHY_FLAGGED)
    assert not any(n.endswith("_flagged") for n in kelmon._native.__all__ + kelmon.__all__)


@pytest.mark.parametrize("name", kelmon._WHY_FLAGGED)
def test_flagged_wrappers_keep_the_native_signature_and_documentation(name):
    wrapped, original = getattr(kelmon, name), getattr(kelmon._native, name)
    assert wrapped is not original
    assert inspect.signature(wrapped) == inspect.signature(original)
    assert wrapped.__doc__ == original.__doc__
    assert wrapped.__module__ == "kelmon"


def flagged(answer, reasons, why):
    def realize(path):
        """realize(path)"""
        return answer

    def twin(path):
        return answer, reasons

    return kelmon._warn_per_reason(realize, twin, "realize", why)


WHY = {"bound": "stopped early", "dropped": "axioms were dropped"}


# (reasons the twin gives, the warnings the caller sees, in order)
REASON_CASES = [
    ((), []),
    (("bound",), ["kelmon.realize: stopped early"]),
    (("dropped",), ["kelmon.realize: axioms were dropped"]),
    (("bound", "dropped"), ["kelmon.realize: stopped early", "kelmon.realize: axioms were dropped"]),
]


@pytest.mark.parametrize("reasons, messages", REASON_CASES, ids=["complete", "bound", "dropped", "both"])
def test_each_reason_is_one_warning_at_the_callers_line(reasons, messages):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert flagged({"a": []}, reasons, WHY)("x.ofn") == {"a": []}
    assert [str(w.message) for w in caught] == messages
    assert all(w.category is kelmon.IncompleteQueryWarning for w in caught)
    assert all(w.filename == __file__ for w in caught)


def test_a_warning_made_an_error_stops_the_call_at_the_first_reason():
    with warnings.catch_warnings():
        warnings.simplefilter("error", kelmon.IncompleteQueryWarning)
        with pytest.raises(kelmon.IncompleteQueryWarning, match="^kelmon.realize: stopped early$"):
            flagged(True, ("bound", "dropped"), WHY)("x.ofn")


DROPPED = os.path.join(os.path.dirname(__file__), "data", "datavalues", "dropped_range.ofn")


def test_classify_bytes_over_dropped_axioms_warns_as_classify_and_the_native_function_does_not():
    with open(DROPPED, "rb") as f:
        data = f.read()
    with pytest.warns(kelmon.IncompleteQueryWarning, match="^kelmon.classify: conversion dropped axioms") as caught:
        result = kelmon.classify_bytes(data, format="ofn", saturation_only=True)
    assert len(caught) == 1 and caught[0].filename == __file__
    assert not result.complete
    answer, reasons = kelmon._native._classify_bytes_flagged(data, format="ofn", saturation_only=True)
    assert reasons == ("dropped",) and not answer.complete
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert not kelmon._native.classify_bytes(data, format="ofn", saturation_only=True).complete
