// The module functions whose answer a bound or a dropped axiom may leave
// incomplete, one line each: KELMON_FLAGGED(name, undecided). Each has a private twin
// `_<name>_flagged` (body impl_<name>_flagged) that returns (answer, reasons),
// reasons as to_py_with_reasons (builders.h) makes them; the kelmon package
// calls the twin and issues the warnings, so no native code warns. The listed
// function itself returns the answer alone. The second argument is the answer
// (undecided_answer.h) when a run the call needs stopped at the memory budget;
// classify answers that itself (cut short), so it never meets the exception.
// No include guard: this file is expanded several times.

KELMON_FLAGGED(classify, Raise)
KELMON_FLAGGED(classify_bytes, Raise)
KELMON_FLAGGED(is_consistent, TrueAnswer)
KELMON_FLAGGED(is_class_satisfiable, TrueAnswer)
KELMON_FLAGGED(is_subclass_of, FalseAnswer)
KELMON_FLAGGED(is_instance_of, FalseAnswer)
KELMON_FLAGGED(instances_of, EmptyList)
KELMON_FLAGGED(realize, EmptyDict)
KELMON_FLAGGED(justify_all, EmptyList)
KELMON_FLAGGED(repair, EmptyList)
KELMON_FLAGGED(diagnose, EmptyDiagnosis)
KELMON_FLAGGED(class_expression_satisfiable, TrueAnswer)
KELMON_FLAGGED(class_expression_entailed_subclass, FalseAnswer)
KELMON_FLAGGED(class_expression_instances, EmptyList)
KELMON_FLAGGED(materialize_inferred_subclass_axioms, EmptyList)
KELMON_FLAGGED(materialize_inferred_class_assertions, EmptyList)
KELMON_FLAGGED(materialize_inferred_property_assertions, EmptyList)
KELMON_FLAGGED(materialize_inferred_data_property_assertions, EmptyList)
KELMON_FLAGGED(materialize_inferred_subobjectproperty_axioms, EmptyList)
KELMON_FLAGGED(materialize_inferred_subdataproperty_axioms, EmptyList)
KELMON_FLAGGED(materialize_existential_successors, EmptyList)
KELMON_FLAGGED(data_property_values, EmptyList)
