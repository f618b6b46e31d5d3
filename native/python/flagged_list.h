// The module functions whose answer a bound or a dropped axiom may leave
// incomplete, one line each: KELMON_FLAGGED(name). Each has a private twin
// `_<name>_flagged` (body impl_<name>_flagged) that returns (answer, reasons),
// reasons as to_py_with_reasons (builders.h) makes them; the kelmon package
// calls the twin and issues the warnings, so no native code warns. The listed
// function itself returns the answer alone.
// No include guard: this file is expanded several times.

KELMON_FLAGGED(classify)
KELMON_FLAGGED(classify_bytes)
KELMON_FLAGGED(is_consistent)
KELMON_FLAGGED(is_class_satisfiable)
KELMON_FLAGGED(is_subclass_of)
KELMON_FLAGGED(is_instance_of)
KELMON_FLAGGED(instances_of)
KELMON_FLAGGED(realize)
KELMON_FLAGGED(justify_all)
KELMON_FLAGGED(repair)
KELMON_FLAGGED(diagnose)
KELMON_FLAGGED(class_expression_satisfiable)
KELMON_FLAGGED(class_expression_entailed_subclass)
KELMON_FLAGGED(class_expression_instances)
KELMON_FLAGGED(materialize_inferred_subclass_axioms)
KELMON_FLAGGED(materialize_inferred_class_assertions)
KELMON_FLAGGED(materialize_inferred_property_assertions)
KELMON_FLAGGED(materialize_inferred_data_property_assertions)
KELMON_FLAGGED(materialize_inferred_subobjectproperty_axioms)
KELMON_FLAGGED(materialize_inferred_subdataproperty_axioms)
KELMON_FLAGGED(materialize_existential_successors)
KELMON_FLAGGED(data_property_values)
