// Every Python function of the module, in registration order, one entry each:
//   KELMON_FUNCTION(Group, name, "(parameters)", "description")
// The docstring is the signature line (name and parameters), a "--" line, an
// empty line and the description; the interpreter reads the text signature
// from it. Group is Main (added after Classification) or Prepare (added after
// PreparedOntology). The body is impl_<name> (implementations.h); registration,
// the body declarations and the tests of the stubs all come from this list.
// No include guard: this file is expanded several times.

KELMON_FUNCTION(Main, classify,
                "(path, *, per_pair_timeout_ms=100, global_deadline_ms=60000, saturation_only=False)",
                "`kelmon.classify(path)` — classify the ontology at `path`.\n"
                "Format auto-detected from the file extension\n"
                "(`.ofn` | `.owx` | `.owl` | `.rdf` | `.omn`).")
KELMON_FUNCTION(Main, classify_bytes,
                "(data, *, format, per_pair_timeout_ms=100, global_deadline_ms=60000, saturation_only=False)",
                "`kelmon.classify_bytes(data, format=\"ofn\")` — same but from bytes.\n"
                "`format` is one of `\"ofn\"`, `\"owx\"`, `\"rdf-xml\"`, `\"omn\"`. Bytes have no\n"
                "location: relative RDF/XML references resolve against `urn:kelmon-document`\n"
                "(a document read from a path resolves them against its `file:` IRI).")
KELMON_FUNCTION(Main, is_consistent, "(path)", "True iff the ontology at `path` is consistent.")
KELMON_FUNCTION(Main, is_class_satisfiable, "(path, class_iri)",
                "True iff `class_iri` is satisfiable (not ⊑ ⊥).")
KELMON_FUNCTION(Main, is_subclass_of, "(path, sub, sup)", "True iff `sub ⊑ sup` is entailed.")
KELMON_FUNCTION(Main, is_instance_of, "(path, class_iri, individual_iri)",
                "True iff `individual_iri` is an instance of `class_iri`.")
KELMON_FUNCTION(Main, instances_of, "(path, class_iri)", "Named individuals entailed to be instances of `class_iri`.")
KELMON_FUNCTION(Main, realize, "(path)", "Map each named individual to its most-specific entailed types.")
KELMON_FUNCTION(Main, disjoint_classes, "(path, *, per_pair_timeout_ms=1000, global_deadline_ms=60000)",
                "Entailed disjoint named-class pairs `(c, d)` — `C ⊓ D` is proven\n"
                "unsatisfiable — plus a completeness flag. Each pair test is bounded by\n"
                "`per_pair_timeout_ms` and the whole call by `global_deadline_ms` (None or 0:\n"
                "unbounded); a test or pair they cut sets the flag.\n"
                "The `kelmon` package's Python layer unpacks the tuple, warns on `incomplete`\n"
                "and returns just the pair list (see `IncompleteQueryWarning`).")
KELMON_FUNCTION(Main, disjoint_object_properties, "(path)", "Told-disjoint object property pairs `(a, b)`.")
KELMON_FUNCTION(Main, disjoint_data_properties, "(path)", "Told-disjoint data property pairs `(a, b)`.")
KELMON_FUNCTION(Main, object_property_hierarchy, "(path)",
                "The object property hierarchy as stated: `(equivalent_groups, direct_subsumptions)`\n"
                "read from the sub-, equivalent-, inverse- and symmetric-property axioms (no\n"
                "reasoning over class axioms).")
KELMON_FUNCTION(Main, data_property_hierarchy, "(path)",
                "The data property hierarchy as stated: `(equivalent_groups, direct_subsumptions)`\n"
                "read from the sub- and equivalent-data-property axioms (no reasoning over\n"
                "class axioms).")
KELMON_FUNCTION(Main, same_individuals, "(path, *, per_pair_timeout_ms=1000, global_deadline_ms=60000)",
                "Entailed same-individual equivalence groups (asserted + functional-forced\n"
                "+ entailed), plus a completeness flag. Bounded as `disjoint_classes` is.\n"
                "See `disjoint_classes` for the tuple/wrapper convention.")
KELMON_FUNCTION(Main, different_individuals, "(path, *, per_pair_timeout_ms=1000, global_deadline_ms=60000)",
                "Entailed different-individual pairs `(a, b)` — `{a} ⊓ {b}` is proven\n"
                "unsatisfiable — plus a completeness flag. Bounded as `disjoint_classes` is.\n"
                "See `disjoint_classes` for the tuple/wrapper convention.")
KELMON_FUNCTION(Main, object_property_values, "(path, *, per_pair_timeout_ms=1000, global_deadline_ms=60000)",
                "Inferred object property values `(subject, property, object)` over named\n"
                "individuals, plus a completeness flag. Bounded as `disjoint_classes` is.\n"
                "See `disjoint_classes` for the tuple/wrapper convention.")
KELMON_FUNCTION(Main, data_property_values, "(path)",
                "The data property values asserted of named individuals, with those of their\n"
                "super-data-properties: `(subject, property, lexical, datatype, lang)`. Values\n"
                "that only class axioms entail are not included.")
KELMON_FUNCTION(Main, class_expression_satisfiable, "(path, ce)",
                "True iff the Manchester class expression `ce` is satisfiable w.r.t. the\n"
                "ontology at `path`."
                "\n\nAn answer a bound left undecided, or one that axioms conversion dropped could\n"
                "overturn, comes with an IncompleteQueryWarning saying which; any other answer is\n"
                "exact and comes without one.")
KELMON_FUNCTION(Main, class_expression_entailed_subclass, "(path, sub_ce, sup_ce)",
                "True iff the ontology at `path` entails `sub_ce ⊑ sup_ce` (both Manchester\n"
                "class expressions)."
                "\n\nAn answer a bound left undecided, or one that axioms conversion dropped could\n"
                "overturn, comes with an IncompleteQueryWarning saying which; any other answer is\n"
                "exact and comes without one.")
KELMON_FUNCTION(Main, class_expression_instances, "(path, ce)",
                "A list of the named individuals provably in the Manchester class expression\n"
                "`ce`, sorted by IRI."
                "\n\nAn answer a bound left undecided, or one that axioms conversion dropped could\n"
                "overturn, comes with an IncompleteQueryWarning saying which; any other answer is\n"
                "exact and comes without one.")
KELMON_FUNCTION(Main, dropped_axioms, "(path)",
                "Kinds and counts of axioms conversion could not represent (a sound\n"
                "under-approximation) — conversion never aborts on an unsupported\n"
                "construct, it records the drop and continues, so `classify` /\n"
                "`is_consistent` / `realize` still succeed on such inputs.")
KELMON_FUNCTION(Main, materialize_inferred_subclass_axioms, "(path)",
                "Returns every (sub, sup) class IRI pair `(sub, sup)` such that\n"
                "`sub ⊑ sup` is entailed. Excludes:\n"
                "- Reflexive pairs (`sub == sup`)\n"
                "- Pairs involving `owl:Thing` or `owl:Nothing`\n"
                "- Pairs from unsatisfiable classes (which trivially subsume all)\n"
                "Raises if the ontology is inconsistent.")
KELMON_FUNCTION(Main, materialize_inferred_class_assertions, "(path)",
                "Returns the pairs (class IRI, individual IRI) `(c, i)` of each individual's\n"
                "DIRECT types: the most specific named classes `c` with `ClassAssertion(c, i)`\n"
                "entailed, as `realize` gives them (not every entailed superclass).")
KELMON_FUNCTION(Main, materialize_inferred_property_assertions, "(path)",
                "Returns every inferred object property assertion `(subject, property, object)`\n"
                "entailed over named individuals (asserted + derived via property hierarchy /\n"
                "inverse / symmetric / role chains / transitivity). Sound under-approximation\n"
                "(no anonymous-witness or disjunctive-derived edges). Raises if the ontology is\n"
                "inconsistent.")
KELMON_FUNCTION(Main, materialize_inferred_data_property_assertions, "(path)",
                "Returns every inferred data property assertion as a 5-tuple\n"
                "`(subject, property, lexical, datatype, lang)` entailed over named individuals\n"
                "(asserted + derived via sub-data-property hierarchy / equivalent-data-properties).\n"
                "`lang` is \"\" except for language-tagged literals. Sound under-approximation\n"
                "(no `SameIndividual` / class-axiom-derived assertions). Raises if inconsistent.")
KELMON_FUNCTION(Main, materialize_inferred_subobjectproperty_axioms, "(path)",
                "Returns every inferred object property subsumption `(sub, sup)` over named object\n"
                "properties (told + equivalent + inverse + symmetric closure). Raises if inconsistent.")
KELMON_FUNCTION(Main, materialize_inferred_subdataproperty_axioms, "(path)",
                "Returns every inferred data property subsumption `(sub, sup)` over named data\n"
                "properties (told + equivalent closure). Raises if inconsistent.")
KELMON_FUNCTION(Main, materialize_existential_successors, "(path)",
                "Returns the entailed existential successors of named individuals as 4-tuples\n"
                "`(subject, property, witness_blank_id, filler_class)` — one per entailed\n"
                "`a : exists R.C`. NOTE: a blank-node REPRESENTATION of entailed existential\n"
                "restrictions, NOT entailed ground triples (the specific witness is model-relative).\n"
                "Raises if the ontology is inconsistent.")
KELMON_FUNCTION(Main, justify, "(path, query)",
                "One minimal justification of an entailment, as a list of Manchester axiom\n"
                "strings; an empty list if the entailment does not hold.\n"
                "`query` is a list of str, a keyword and then the IRIs it is about (full IRIs):\n"
                "  [\"subclass\", SUB, SUP]          SUB ⊑ SUP\n"
                "  [\"equivalent\", A, B]            A ≡ B\n"
                "  [\"disjoint\", A, B]              A ⊓ B ⊑ ⊥\n"
                "  [\"unsat\", C]                    C ⊑ ⊥\n"
                "  [\"instance\", INDIVIDUAL, CLASS] INDIVIDUAL : CLASS (individual FIRST,\n"
                "                                   the opposite of `is_instance_of`)\n"
                "  [\"inconsistent\"]                the ontology is inconsistent\n"
                "  [\"subproperty\", P, Q]           object property P ⊑ Q\n"
                "  [\"equiv-property\", P, Q]        object properties P ≡ Q\n"
                "  [\"disjoint-property\", P, Q]     object properties P and Q disjoint\n"
                "  [\"property\", SUBJECT, P, OBJECT] the assertion P(SUBJECT, OBJECT)\n"
                "  [\"same\", A, B]                  individuals A = B\n"
                "  [\"different\", A, B]             individuals A ≠ B\n"
                "  [\"subdata-property\", DP, DQ]    data property DP ⊑ DQ\n"
                "  [\"equiv-data-property\", DP, DQ] data properties DP ≡ DQ\n"
                "  [\"disjoint-data-property\", DP, DQ] data properties DP and DQ disjoint\n"
                "  [\"data-value\", SUBJECT, DP, VALUE] the data assertion DP(SUBJECT, VALUE); VALUE is\n"
                "                                   a lexical form, optionally with ^^<datatype IRI>\n"
                "                                   (xsd:string without)\n"
                "A class the ontology does not have in a subclass, equivalent, disjoint, unsat or\n"
                "instance query raises UnknownClassError, and such an individual in an instance\n"
                "query UnknownIndividualError; in the other forms a name the ontology does not use\n"
                "makes the entailment false (no error).\n"
                "A malformed query raises ValueError listing these forms.\n"
                "The search is bounded: 60 s in all (KELMON_JUSTIFY_SEARCH_MS), 10 s for each\n"
                "entailment test (KELMON_JUSTIFY_ORACLE_MS) and, when KELMON_JUSTIFY_SEARCH_CALLS\n"
                "is set, that many tests; 0 lifts a bound. A search they cut before it settles a\n"
                "minimal justification raises KelmonError (\"could not decide\").")
KELMON_FUNCTION(Main, justify_all, "(path, query, max=10)",
                "All minimal justifications of an entailment (at most `max`), each a list of\n"
                "Manchester axiom strings. `query` takes the same forms as in `justify`.\n"
                "Bounded as `justify` is; a search cut short returns the justifications it\n"
                "found, each minimal, with an IncompleteQueryWarning (KelmonError if none).")
KELMON_FUNCTION(Main, diagnose, "(path)",
                "Root/derived unsatisfiability partition:\n"
                "`(consistent, roots, [(derived_iri, [root_iri, ...]), ...])`.\n"
                "Its classification is bounded by KELMON_JUSTIFY_SEARCH_MS (60 s; 0: none); one\n"
                "cut short lists the classes it proved unsatisfiable, with an\n"
                "IncompleteQueryWarning (a class may be missing, a root may depend on one).")
KELMON_FUNCTION(Main, repair, "(path, query, max=10)",
                "Minimal repairs of an entailment (at most `max`): each is a list of Manchester\n"
                "axioms whose removal stops it. `query` takes the same forms as in `justify`.\n"
                "Bounded as `justify` is, justifications and confirmations together; a search\n"
                "cut short returns the repairs it confirmed, with an IncompleteQueryWarning.")
KELMON_FUNCTION(Main, render_manchester, "(path)",
                "Every logical axiom of the ontology at `path`, rendered as Manchester\n"
                "syntax strings (declarations, imports, and ontology annotations are\n"
                "skipped as non-logical noise). Same renderer `justify` uses.")

KELMON_FUNCTION(Prepare, prepare, "(path)",
                "`kelmon.prepare(path)` — load an ontology and precompute its justification\n"
                "state, returning a reusable `PreparedOntology`.")
KELMON_FUNCTION(Prepare, prepare_bytes, "(data, *, format)",
                "`kelmon.prepare_bytes(data, *, format)` — same, from in-memory bytes.\n"
                "`format` is required and keyword-only (as on `classify_bytes`): one of\n"
                "`\"ofn\"`, `\"owx\"`, `\"rdf-xml\"`, `\"omn\"`.")
