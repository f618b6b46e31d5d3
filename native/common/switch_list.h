// Every KELMON_ environment switch the native code reads, one line each:
//   KELMON_SWITCH(Id, "KELMON_NAME", Rule, default number, Read, Kind, "description")
// Rule is the truth or number rule (see SwitchRule in switches.h); the default
// number applies to Number/NumberTrimmed switches when the variable is unset or
// invalid. Read is Process (read once, cached) or Use (read at each use).
// Kind says who sets it (see SwitchKind in switches.h): User switches are the
// bounds, budgets and trace a user may set, and scripts/switch-table lists them
// in the README; the others serve development. The description is one line.
// Sections by subsystem keep additions from different work apart.
// No include guard: this file is expanded several times.

// --- core: conversion, passes, data-value keys
KELMON_SWITCH(ConvertHashSort, "KELMON_CONVERT_HASH_SORT", OnlyForOne, 0, Use, Diagnostic,
              "1 converts the axioms in hash order instead of declared names first")
KELMON_SWITCH(CardDisjunctAtoms, "KELMON_CARD_DISJUNCT_ATOMS", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "A number restriction in a clause head becomes a number atom; 0 or empty leaves it out")
KELMON_SWITCH(DataProperties, "KELMON_DATA_PROPERTIES", OnUnlessZero, 0, Use, Heuristic,
              "Data-value keys and disjoint data property checks; 0 turns them off")
KELMON_SWITCH(DkeyOneofSeed, "KELMON_DKEY_ONEOF_SEED", OnUnlessZero, 0, Use, Heuristic,
              "Value-set keys (numbers, dates) take part in the key axioms; 0 leaves them out")
KELMON_SWITCH(BoundedDkeyDisjoint, "KELMON_BOUNDED_DKEY_DISJOINT", OnUnlessZero, 0, Use, Heuristic,
              "Key disjointness is emitted per bucket of keys that bounded roles meet; 0 over all keys at once")
KELMON_SWITCH(DkeyEmitOrder, "KELMON_DKEY_EMIT_ORDER", OnUnlessZero, 0, Use, Heuristic,
              "A key pair counts as decided once emitted (part of the split mode); 0 when first seen")
KELMON_SWITCH(DkeySplitStats, "KELMON_DKEY_SPLIT_STATS", Text, 0, Use, Diagnostic,
              "Any value but 0 prints statistics of the key disjointness split to stderr")
KELMON_SWITCH(DkeyCollapseSplit, "KELMON_DKEY_COLLAPSE_SPLIT", OnUnlessZero, 0, Use, Heuristic,
              "Key pairs that the collapse rule covers are not emitted; 0 emits them")
KELMON_SWITCH(DkeyGroupSkip, "KELMON_DKEY_GROUP_SKIP", OnUnlessZero, 0, Use, Heuristic,
              "Part of the split mode, in which only pairs with a universal key are tried; 0 tries all")
KELMON_SWITCH(DkeyCrossBucketDisjoint, "KELMON_DKEY_CROSS_BUCKET_DISJOINT", OnUnlessZero, 0, Use, Heuristic,
              "Keys of different numeric and date value spaces are made disjoint; 0 leaves that out")
KELMON_SWITCH(DkeyStrSizeIndex, "KELMON_DKEY_STR_SIZE_INDEX", OnUnlessZero, 0, Use, Heuristic,
              "String key subsumption uses an index by set size; 0 compares every pair")
KELMON_SWITCH(DkeyPostNnf, "KELMON_DKEY_POST_NNF", OnUnlessZero, 0, Use, Heuristic,
              "Restrictions under a negation also bound their roles for key buckets; 0 only positive ones")
KELMON_SWITCH(DkeyMergingGate, "KELMON_DKEY_MERGING_GATE", OnUnlessZero, 0, Use, Heuristic,
              "Only role groups with a bounded role put key fillers in buckets; 0 every group")
KELMON_SWITCH(DomainAbsorption, "KELMON_DOMAIN_ABSORPTION", OnUnlessZero, 0, Use, Heuristic,
              "Absorbs a global axiom over every r-predecessor into a rule on the inverse role; 0 keeps it global")
KELMON_SWITCH(RoleAbsorption, "KELMON_ROLE_ABSORPTION", OnUnlessZero, 0, Use, Heuristic,
              "Absorbs ∃r.A ⊑ C into a rule on A over the inverse of r; 0 keeps it a global union")
KELMON_SWITCH(KeyCountClauses, "KELMON_KEY_COUNT_CLAUSES", OnUnlessZero, 0, Use, Heuristic,
              "Counts over data values become clauses whose models have their values checked; 0 leaves them out")
KELMON_SWITCH(TransitivePropagation, "KELMON_TRANSITIVE_PROPAGATION", Number, 2, Use, Heuristic,
              "Transitive roles carry classes along paths, closure edges only where needed; 1 all but symmetric; 0 off")
KELMON_SWITCH(UnreadClosures, "KELMON_UNREAD_CLOSURES", OnUnlessZero, 0, Use, Heuristic,
              "Transitivity clauses whose closure edges no clause needs are left out; 0 keeps them")
KELMON_SWITCH(ImpliedChainReaders, "KELMON_IMPLIED_CHAIN_READERS", OnUnlessZero, 0, Use, Heuristic,
              "Readers of chained roles whose head every path's last edge gives get no automaton; 0 keeps them")
KELMON_SWITCH(NominalExistsAbsorption, "KELMON_NOMINAL_EXISTS_ABSORPTION", OnUnlessZero, 0, Use, Heuristic,
              "Absorbs a global axiom over every node with an r-edge to a nominal into that nominal; 0 keeps it")
KELMON_SWITCH(NegToBotGci, "KELMON_NEG_TO_BOT_GCI", OnUnlessZero, 0, Use, Heuristic,
              "Rewrites axioms with a negated left side into axioms that end in bottom; 0 keeps them")
KELMON_SWITCH(InverseFuncMax, "KELMON_INVERSE_FUNC_MAX", OnUnlessZero, 0, Use, Heuristic,
              "Qualifying inverse-functional roles count as functional roles of their inverse; 0 skips them")
KELMON_SWITCH(InversePairFunc, "KELMON_INVERSE_PAIR_FUNC", OnlyForOne, 0, Use, Heuristic,
              "1 runs the pass that derives functional roles from pairs of inverse roles")

// --- saturation
KELMON_SWITCH(Proof, "KELMON_PROOF", OnlyForOne, 0, Use, Diagnostic,
              "1 records the proof of each derivation while saturating")
KELMON_SWITCH(ElBotFiller, "KELMON_EL_BOT_FILLER", OnUnlessZero, 0, Use, Heuristic,
              "Normalisation turns an existential over a filler containing bottom into bottom; 0 keeps it")
KELMON_SWITCH(NominalTyping, "KELMON_NOMINAL_TYPING", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Class assertions type the individual's nominal during saturation; 0 or empty leaves them out")
KELMON_SWITCH(OneofSubsumer, "KELMON_ONEOF_SUBSUMER", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "A one-of class is below the classes all its individuals are asserted in; 0 or empty leaves that out")
KELMON_SWITCH(SatEnqueueDedup, "KELMON_SAT_ENQUEUE_DEDUP", OnlyForOne, 0, Use, Heuristic,
              "1 drops duplicate entries from the saturation queue as they are enqueued")

// --- memory
KELMON_SWITCH(MemoryBudgetMb, "KELMON_MEMORY_BUDGET_MB", Number, 0, Process, User,
              "Memory budget in MiB (0: three quarters of physical memory, at most half the address-space limit)")

// --- tableau engine
KELMON_SWITCH(AnywhereBlocking, "KELMON_ANYWHERE_BLOCKING", Text, 0, Use, Heuristic,
              "1 forces anywhere blocking in tableau tests and 0 forbids it; unset or other text lets each test choose")
KELMON_SWITCH(MaxNodes, "KELMON_MAX_NODES", NumberTrimmed, 50000, Process, User,
              "Node limit of one tableau test (0: none); a test that reaches it is undecided")
KELMON_SWITCH(MaxChainPairs, "KELMON_MAX_CHAIN_PAIRS", NumberTrimmed, 1073741824, Process, User,
              "Edge pairs one tableau test may join under role chains (0: none); a test that reaches it is undecided")
KELMON_SWITCH(MaxTableauWork, "KELMON_MAX_TABLEAU_WORK", NumberTrimmed, 4294967296, Process, User,
              "Rule steps (each one plus the degree it reads) one tableau test may take (0: none); reached: undecided")
KELMON_SWITCH(NominalFirst, "KELMON_NOMINAL_FIRST", OnUnlessZero, 0, Process, Heuristic,
              "Branches on disjunctions with a nominal operand first and grows no successor before them; 0 turns it off")
KELMON_SWITCH(MaxTrialMerge, "KELMON_MAX_TRIAL_MERGE", OnUnlessZero, 0, Use, Heuristic,
              "At-most merges are tried and rolled back to learn why none is possible; 0 does not try them")
KELMON_SWITCH(TableauCliques, "KELMON_TABLEAU_CLIQUES", OnUnlessZero, 0, Use, Heuristic,
              "The tableau closes a symmetric transitive role by joining its cliques; 0 joins its edges two by two")

// --- hypertableau engine
KELMON_SWITCH(HyperMaxNodes, "KELMON_HYPER_MAX_NODES", NumberTrimmed, 1000000, Process, User,
              "Node limit of one hypertableau run (0: none); a run that reaches it stalls")
KELMON_SWITCH(HyperMaxEntries, "KELMON_HYPER_MAX_ENTRIES", NumberTrimmed, 4194304, Process, User,
              "Edges and labels one hypertableau run may hold, with its copies for backtracking (0: none); past it: stalls")
KELMON_SWITCH(SnapshotCapture, "KELMON_SNAPSHOT_CAPTURE", ForYes, 0, Use, Heuristic,
              "1, on, yes or true caches a model that pair tests are first run on")
KELMON_SWITCH(ReseedVerify, "KELMON_RESEED_VERIFY", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "An incremental fixpoint is drained again to find work it left undone; 0 or empty trusts it")
KELMON_SWITCH(FixpointDeadline, "KELMON_FIXPOINT_DEADLINE", OnUnlessZero, 0, Use, Tuning,
              "The hypertableau fixpoint checks the deadline as it goes; 0 only on an interrupt")
KELMON_SWITCH(HyperMatchDeadline, "KELMON_HYPER_MATCH_DEADLINE", OnUnlessZero, 0, Use, Tuning,
              "Clause matching checks the deadline as it goes; 0 does not")
KELMON_SWITCH(InverseFuncMerge, "KELMON_INVERSE_FUNC_MERGE", OnUnlessZero, 0, Use, Heuristic,
              "Work on a hypertableau node merged away goes to its representative; 0 keeps it at the node")
KELMON_SWITCH(HeadPresentSkip, "KELMON_HEAD_PRESENT_SKIP", OnUnlessZero, 0, Use, Heuristic,
              "A clause whose one head class the node already holds is not matched; 0 matches it")
KELMON_SWITCH(RoleTriggerGuards, "KELMON_ROLE_TRIGGER_GUARDS", OnUnlessZero, 0, Use, Heuristic,
              "An edge fires only the clauses whose class is at the node the edge fixes; 0 matches every one")
KELMON_SWITCH(FunctionalFill, "KELMON_FUNCTIONAL_FILL", OnUnlessZero, 0, Use, Heuristic,
              "An existential over a functional role fills the one neighbour there; 0 makes a node to merge")
KELMON_SWITCH(HyperSeedClosure, "KELMON_HYPER_SEED_CLOSURE", OnUnlessZero, 0, Use, Heuristic,
              "Individuals' edges are closed under transitive roles before a hypertableau run; 0 edge by edge")
KELMON_SWITCH(HyperCliques, "KELMON_HYPER_CLIQUES", OnUnlessZero, 0, Use, Heuristic,
              "The hypertableau closes a symmetric transitive role by joining its cliques; 0 closes it edge by edge")
KELMON_SWITCH(DistinctNominals, "KELMON_DISTINCT_NOMINALS", OnUnlessZero, 0, Use, Heuristic,
              "Individuals told different are kept apart by one check per node; 0 by a clause for each pair")
KELMON_SWITCH(ReseedProbe, "KELMON_RESEED_PROBE", WhenSet, 0, Use, Diagnostic,
              "Set: reports to stderr each fixpoint the reseed check had to repair")
KELMON_SWITCH(AtMostExhaustProbe, "KELMON_AT_MOST_EXHAUST_PROBE", WhenSetNotZero, 0, Use, Diagnostic,
              "Any value but empty or 0 prints at-most exhaustion statistics of hypertableau runs")
KELMON_SWITCH(WideBodyVars, "KELMON_WIDE_BODY_VARS", OnlyForOne, 0, Process, Tuning,
              "1 compiles clause bodies of up to 16 variables instead of 8")
KELMON_SWITCH(TraceBodyVars, "KELMON_TRACE_BODY_VARS", OnlyForOne, 0, Process, Diagnostic,
              "1 prints why a clause body was refused by the compiler")

// --- reasoning kernel: prepared reasoner, pool, role tables, test runner
KELMON_SWITCH(FragmentBareDecl, "KELMON_FRAGMENT_BARE_DECL", OnUnlessZero, 0, Use, Heuristic,
              "Fragment tests look only at roles the class expressions use; 0 at every role")
KELMON_SWITCH(HornShortcircuit, "KELMON_HORN_SHORTCIRCUIT", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "A Horn ontology is answered by saturation alone; 0 or empty sends it to the full tests")
KELMON_SWITCH(WorkerStackMb, "KELMON_WORKER_STACK_MB", Number, 32, Use, Tuning,
              "Stack size of each worker thread in MiB (0 or invalid: the built-in size)")
KELMON_SWITCH(ClassifyRoleHierarchyMaxClosure, "KELMON_CLASSIFY_ROLE_HIERARCHY_MAX_CLOSURE", Number, 64, Use,
              Tuning, "Largest role closure for which the role hierarchy goes into the clause index")
KELMON_SWITCH(RoleClosureProbe, "KELMON_ROLE_CLOSURE_PROBE", OnlyForOne, 0, Use, Diagnostic,
              "1 prints the role closure size and whether the hierarchy is indexed")
KELMON_SWITCH(ClassifyTboxOnly, "KELMON_CLASSIFY_TBOX_ONLY", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Class tests may leave out assertions that cannot touch the TBox; 0 or empty keeps them")
KELMON_SWITCH(LazyAboxSaturation, "KELMON_LAZY_ABOX_SATURATION", WhenSetNotZero, 0, Use, Heuristic,
              "Any value but empty or 0 skips the eager saturation of an ontology without assertions")
KELMON_SWITCH(TableauIdStats, "KELMON_TABLEAU_ID_STATS", OnlyForOne, 0, Use, Diagnostic,
              "1 prints the tableau deepening statistics when a prepared reasoner ends")
KELMON_SWITCH(TableauIdSchedule, "KELMON_TABLEAU_ID_SCHEDULE", Text, 0, Use, Tuning,
              "Comma-separated depth schedule of tableau iterative deepening (default 8,32,256)")
KELMON_SWITCH(TableauIdShallowMs, "KELMON_TABLEAU_ID_SHALLOW_MS", NumberTrimmed, 20, Use, Tuning,
              "Time in ms of the shallow tableau deepening rounds")
KELMON_SWITCH(TableauIdShallowWasteMs, "KELMON_TABLEAU_ID_SHALLOW_WASTE_MS", NumberTrimmed, 1000, Use, Tuning,
              "Shallow tableau rounds stop once they have wasted this many ms in all")
KELMON_SWITCH(TableauIterativeDeepening, "KELMON_TABLEAU_ITERATIVE_DEEPENING", OnlyForOne, 0, Use, Heuristic,
              "1 runs deadline-bound tableau tests by iterative deepening")
KELMON_SWITCH(UnsatProbeMs, "KELMON_UNSAT_PROBE_MS", Number, 0, Use, Tuning,
              "Caps the time of a class satisfiability probe in ms (0: the per-pair bound)")
KELMON_SWITCH(TableauEarlyAbandon, "KELMON_TABLEAU_EARLY_ABANDON", OnUnlessZero, 0, Use, Heuristic,
              "A deadline-bound tableau test that keeps stalling is given up early; 0 runs it out")
KELMON_SWITCH(TableauEarlyAbandonHits, "KELMON_TABLEAU_EARLY_ABANDON_HITS", NumberTrimmed, 32, Use, Tuning,
              "Stalls in a row after which a tableau test is given up early")
KELMON_SWITCH(TableauEaStats, "KELMON_TABLEAU_EA_STATS", OnlyForOne, 0, Use, Diagnostic,
              "1 prints the early-abandon statistics of each tableau test")

// --- reasoning kernel: ABox saturation and checks
// Several readers, each with its own rule stated where it reads.
KELMON_SWITCH(Trace, "KELMON_TRACE", Text, 0, Use, User,
              "Set: classification and consistency trace lines on stderr; 1 also traces the searches")
KELMON_SWITCH(AboxSaturation, "KELMON_ABOX_SATURATION", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Saturating the assertions looks for a clash before the tests; 0 or empty skips it")
KELMON_SWITCH(AboxDisjointBrute, "KELMON_ABOX_DISJOINT_BRUTE", WhenSet, 0, Use, Diagnostic,
              "Set: ABox saturation checks disjointness by brute force instead of its indexes")
KELMON_SWITCH(AboxChainBrute, "KELMON_ABOX_CHAIN_BRUTE", WhenSet, 0, Use, Diagnostic,
              "Set: ABox saturation follows role chains by brute force instead of its indexes")
KELMON_SWITCH(AboxCheck, "KELMON_ABOX_CHECK", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "The assertions are checked against the saturation for a clash; 0 or empty skips it")

// --- reasoning kernel: hypertableau runs, consistency, subsumption
KELMON_SWITCH(Hypertableau, "KELMON_HYPERTABLEAU", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Class and pair tests try the hypertableau first; 0 or empty leaves them to the tableau")
KELMON_SWITCH(KbConsistency, "KELMON_WEDGE_CONSISTENCY", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Consistency of the assertions is tested by a hypertableau run; 0 or empty by the tableau")
KELMON_SWITCH(SatSeed, "KELMON_SAT_SEED", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Hypertableau runs start from the subsumers and links saturation found; 0 or empty from nothing")
KELMON_SWITCH(ValueTypeDisjoint, "KELMON_VALUE_TYPE_DISJOINT", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Classes linked over a functional role to different individuals are made disjoint")
KELMON_SWITCH(TautologySkip, "KELMON_TAUTOLOGY_SKIP", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "A disjunction of a class and its complement is not branched on; 0 or empty branches")
KELMON_SWITCH(ClassifyAmortizeIdx, "KELMON_CLASSIFY_AMORTIZE_IDX", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Hypertableau runs share one clause index; 0 or empty builds one per run")
KELMON_SWITCH(ClassifyRoleHierarchy, "KELMON_CLASSIFY_ROLE_HIERARCHY", OnUnlessZero, 0, Use, Heuristic,
              "The clause index holds the role hierarchy when it is small enough; 0 never")
KELMON_SWITCH(SatLookahead, "KELMON_SAT_LOOKAHEAD", WhenSetNotZero, 0, Use, Heuristic,
              "Any value but empty or 0 gives hypertableau runs a saturation look-ahead")
KELMON_SWITCH(IdStats, "KELMON_ID_STATS", OnlyForOne, 0, Use, Diagnostic,
              "1 prints the hypertableau deepening statistics when a clause set ends")
KELMON_SWITCH(HyperIncrementalFixpoint, "KELMON_HYPER_INCREMENTAL_FIXPOINT", OnUnlessZeroOrEmpty, 0, Use,
              Heuristic, "Hypertableau backtracking keeps the fixpoint queue; 0 or empty rebuilds it")
KELMON_SWITCH(SemanticBranching, "KELMON_SEMANTIC_BRANCHING", WhenSetNotZero, 0, Use, Heuristic,
              "Any value but empty or 0 adds the negation of a failed disjunct in later branches")
KELMON_SWITCH(HyperDoubleBlock, "KELMON_HYPER_DOUBLE_BLOCK", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Hypertableau runs use double blocking; 0 or empty single blocking")
KELMON_SWITCH(PreciseCardDeps, "KELMON_PRECISE_CARD_DEPS", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "A cardinality clash depends only on the branches it rests on; 0 or empty on every branch")
KELMON_SWITCH(MrvOrdering, "KELMON_MRV_ORDERING", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Hypertableau branches first on the clause with the fewest head atoms; 0 or empty in order")
KELMON_SWITCH(AdaptiveBudget, "KELMON_ADAPTIVE_BUDGET", OnUnlessZero, 0, Use, Heuristic,
              "A hypertableau run that keeps backtracking at its depth cap stalls early; 0 runs on")
KELMON_SWITCH(ShadowDepProbe, "KELMON_SHADOW_DEP_PROBE", WhenSetNotZero, 0, Use, Diagnostic,
              "Any value but empty or 0 runs probes with a shadow record of branch dependencies")
KELMON_SWITCH(IterativeDeepening, "KELMON_ITERATIVE_DEEPENING", OnUnlessZero, 0, Use, Heuristic,
              "Hypertableau pair tests run by iterative deepening; 0 runs one fixed-depth run")
KELMON_SWITCH(IdSchedule, "KELMON_ID_SCHEDULE", Text, 0, Use, Tuning,
              "Comma-separated depth schedule of hypertableau iterative deepening (default 8,32,128,512)")
KELMON_SWITCH(IdShallowMs, "KELMON_ID_SHALLOW_MS", NumberTrimmed, 5, Use, Tuning,
              "Time in ms of the shallow hypertableau deepening rounds (0: up to the deadline)")
KELMON_SWITCH(IdShallowWasteMs, "KELMON_ID_SHALLOW_WASTE_MS", NumberTrimmed, 1000, Use, Tuning,
              "Shallow hypertableau rounds stop once they have wasted this many ms in all (0: never)")
KELMON_SWITCH(ConsistencyFallbackMs, "KELMON_CONSISTENCY_FALLBACK_MS", Number, 10000, Use, User,
              "Time bound in ms of a consistency test; past it the answer is consistent and flagged")
KELMON_SWITCH(ClassifyConsistencyProbeMs, "KELMON_CLASSIFY_CONSISTENCY_PROBE_MS", Number, 200, Use, Tuning,
              "Time in ms of each consistency probe that classification runs")
KELMON_SWITCH(ClassifyProbeMinFracPermille, "KELMON_CLASSIFY_PROBE_MIN_FRAC_PERMILLE", Number, 2, Use, Tuning,
              "Share of unsatisfiable classes (permille) from which the consistency probe runs")
KELMON_SWITCH(ClassifyKbInconsistency, "KELMON_CLASSIFY_WEDGE_INCONSISTENCY", OnUnlessZero, 0, Use,
              Heuristic, "Classification tests the assertions' consistency by hypertableau first; 0 does not")
KELMON_SWITCH(ClassifyConsistencyProbe, "KELMON_CLASSIFY_CONSISTENCY_PROBE", OnUnlessZero, 0, Use, Heuristic,
              "Classification probes consistency when unsatisfiable classes suggest it; 0 does not")
KELMON_SWITCH(ClassifyProbeOnIncomplete, "KELMON_CLASSIFY_PROBE_ON_INCOMPLETE", OnUnlessZero, 0, Use,
              Heuristic, "The consistency probe also runs when pair tests timed out; 0 does not")

// --- classification
KELMON_SWITCH(ClassifyDenseMax, "KELMON_CLASSIFY_DENSE_MAX", Number, 60000, Use, Tuning,
              "Most classes for which subsumers are kept in a dense bit matrix")
KELMON_SWITCH(FastDirectSubsumers, "KELMON_FAST_DIRECT_SUBSUMERS", OnUnlessZero, 0, Use, Heuristic,
              "Direct subsumers are read by the fast method; 0 by the plain one")
KELMON_SWITCH(TraceRss, "KELMON_TRACE_RSS", WhenSetNotZero, 0, Process, Diagnostic,
              "Any value but empty or 0 traces resident memory during classification")
KELMON_SWITCH(TraceRssEvery, "KELMON_TRACE_RSS_EVERY", Number, 100, Process, Diagnostic,
              "Classes between two resident memory trace lines (0: 100)")
KELMON_SWITCH(PrepDeadline, "KELMON_PREP_DEADLINE", OnUnlessZero, 0, Use, Heuristic,
              "The call's deadline also bounds saturation and preparation; 0 leaves them unbounded")
KELMON_SWITCH(AggregateDeadlineMs, "KELMON_AGGREGATE_DEADLINE_MS", Number, 0, Use, User,
              "Deadline in ms of a classification that has a per-pair bound but no global one (0: none)")
KELMON_SWITCH(ClassifyInconsistency, "KELMON_CLASSIFY_INCONSISTENCY", OnUnlessZero, 0, Use, Heuristic,
              "Classification checks consistency before it tests classes; 0 does not")
KELMON_SWITCH(ClassifyTboxFragment, "KELMON_CLASSIFY_TBOX_FRAGMENT", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "A Horn TBox whose assertions fit saturation is classified by it alone; 0 or empty does not")
KELMON_SWITCH(CbEliProbe, "KELMON_CB_ELI_PROBE", WhenSet, 0, Use, Diagnostic,
              "Set: prints the ELI fragment report of the ontology before classifying")
KELMON_SWITCH(EarlyInconsistencyProbe, "KELMON_EARLY_INCONSISTENCY_PROBE", OnlyForOne, 0, Use, Heuristic,
              "1 probes consistency right after the labels when a quarter of them have no verdict")
KELMON_SWITCH(ClassifyLabelsAmortize, "KELMON_CLASSIFY_LABELS_AMORTIZE", OnUnlessZero, 0, Use, Heuristic,
              "Label runs share the prepared clause index; 0 builds an engine for each class")
KELMON_SWITCH(LabelAmortizeMark, "KELMON_LABEL_AMORTIZE_MARK", WhenSetNotZero, 0, Use, Diagnostic,
              "Any value but empty or 0 prints once which label engine mode ran")
KELMON_SWITCH(ClassifyMatchedDefinitions, "KELMON_CLASSIFY_BACKFOLD", OnUnlessZero, 0, Use, Heuristic,
              "Definitions a deterministic label matches give subsumers back to the class; 0 does not")
KELMON_SWITCH(UnsatViaLabels, "KELMON_UNSAT_VIA_LABELS", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Class satisfiability is read from trusted labels; 0 or empty tests every class")
KELMON_SWITCH(NominalCountingVerify, "KELMON_NOMINAL_COUNTING_VERIFY", OnlyForOne, 0, Use, Heuristic,
              "1 does not trust labels of classes near bounded counting over nominals")
KELMON_SWITCH(ComplexQualifierVerify, "KELMON_COMPLEX_QUALIFIER_VERIFY", OnUnlessZero, 0, Use, Heuristic,
              "Labels of classes near counting with complex qualifiers are not trusted; 0 trusts them")
KELMON_SWITCH(LabelReuse, "KELMON_LABEL_REUSE", OnUnlessZero, 0, Use, Heuristic,
              "A class's label run goes on from the kept model of a subsumer's; 0 builds every one from scratch")
KELMON_SWITCH(LabelForest, "KELMON_LABEL_FOREST", OnUnlessZero, 0, Use, Heuristic,
              "Label runs that take no choice share one graph per worker, each class a root; 0 runs each alone")
KELMON_SWITCH(LabelWitnesses, "KELMON_LABEL_WITNESSES", OnUnlessZero, 0, Use, Heuristic,
              "A shared label graph element holding just a class's saturation subsumers settles it; 0 runs every class")
KELMON_SWITCH(LabelHeuristic, "KELMON_LABEL_HEURISTIC", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Classification first runs a label (one model) for each class; 0 or empty skips the labels")
KELMON_SWITCH(LabelCacheTimeoutMs, "KELMON_LABEL_CACHE_TIMEOUT_MS", Number, 0, Use, Tuning,
              "Time in ms of each label run (unset: derived from the per-pair bound)")
KELMON_SWITCH(LabelCacheProbe, "KELMON_LABEL_CACHE_PROBE", OnlyForOne, 0, Use, Heuristic,
              "1 runs a few sample labels first and widens the label budget when they need it")
KELMON_SWITCH(LabelCacheTotalMs, "KELMON_LABEL_CACHE_TOTAL_MS", Number, 0, Use, Tuning,
              "Time in ms of the whole label phase (0: up to the call's deadline)")
KELMON_SWITCH(DumpLabels, "KELMON_DUMP_LABELS", Text, 0, Use, Diagnostic,
              "Path of a file the labels and their times are written to")
KELMON_SWITCH(CountingPairVerify, "KELMON_COUNTING_PAIR_VERIFY", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Pairs of classes near data-value counting are verified; 0 or empty trusts their models")
KELMON_SWITCH(ClassifyVerifyRefutations, "KELMON_CLASSIFY_VERIFY_REFUTATIONS", OnlyForOne, 0, Use, Heuristic,
              "1 verifies label refutations of pairs when the TBox has disjunctions")
KELMON_SWITCH(ClassifyDefinedSweep, "KELMON_CLASSIFY_DEFINED_SWEEP", OnlyForOne, 0, Use, Heuristic,
              "1 tests every candidate of a defined class in the sweep without reading labels")
KELMON_SWITCH(ClassifySameTier, "KELMON_CLASSIFY_SAME_TIER", OnUnlessZero, 0, Use, Heuristic,
              "Defined classes look for subsumers in their own tier; 0 searches the finished forest again")
KELMON_SWITCH(SnapshotLazy, "KELMON_SNAPSHOT_LAZY", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Snapshot pair tests run lazily on the cached model; 0 or empty eagerly")
KELMON_SWITCH(HypertableauTrustSat, "KELMON_HYPERTABLEAU_TRUST_SAT", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "A hypertableau model refutes a pair; 0 or empty sends the pair to the tableau")
KELMON_SWITCH(BoundStallTail, "KELMON_BOUND_STALL_TAIL", WhenSetNotZero, 0, Use, Heuristic,
              "Any value but empty or 0 gives stalled pairs to the tableau only while that pays off")
KELMON_SWITCH(BoundDivergedTail, "KELMON_BOUND_DIVERGED_TAIL", WhenSetNotZero, 0, Use, Heuristic,
              "Any value but empty or 0 leaves pairs whose run diverged undecided instead of trying the tableau")
KELMON_SWITCH(ClassifyInconsistencyMs, "KELMON_CLASSIFY_INCONSISTENCY_MS", Number, 0, Use, Tuning,
              "Time in ms of the inconsistency pre-check (0: none; unset: 3 s or 12 s by ABox size)")
KELMON_SWITCH(HyperTrustSatMinMs, "KELMON_HYPER_TRUST_SAT_MIN_MS", Number, 0, Process, Tuning,
              "A hypertableau model refutes a pair only after running this many ms (0: at once)")

// --- individual and property services
KELMON_SWITCH(RealizeSaturation, "KELMON_REALIZE_SATURATION", OnUnlessZero, 0, Use, Heuristic,
              "Realization and instance tests read saturation where it is complete; 0 always tests")
KELMON_SWITCH(RealizePairTimeoutMs, "KELMON_REALIZE_PAIR_TIMEOUT_MS", Number, 750, Use, User,
              "Time bound in ms of each instance test (0: none); a test past it is flagged")
KELMON_SWITCH(RealizeDeadlineMs, "KELMON_REALIZE_DEADLINE_MS", Number, 60000, Use, User,
              "Time bound in ms of a realize or instances_of call with bounded tests (0: none); tests left are flagged")
KELMON_SWITCH(PseudoModel, "KELMON_PSEUDO_MODEL", OnUnlessZeroOrEmpty, 0, Use, Heuristic,
              "Instance tests first read a model of the assertions; 0 or empty tests each one")

// --- explanation
KELMON_SWITCH(JustifySatOracle, "KELMON_JUSTIFY_SAT_ORACLE", OnUnlessZero, 0, Use, Heuristic,
              "Justifying an inconsistency that saturation finds asks saturation first; 0 full tests only")
KELMON_SWITCH(JustifyTrace, "KELMON_JUSTIFY_TRACE", OnlyForOne, 0, Use, Diagnostic,
              "1 traces the oracle mode and each entailment test of a justification search or repair")
KELMON_SWITCH(JustifyNoModule, "KELMON_JUSTIFY_NO_MODULE", WhenSet, 0, Use, Diagnostic,
              "Set: justifications search every logical axiom instead of the query's module")
KELMON_SWITCH(JustifyDebug, "KELMON_JUSTIFY_DEBUG", WhenSet, 0, Use, Diagnostic,
              "Set: prints the size of the module a justification search starts from")
KELMON_SWITCH(JustifyOracleMs, "KELMON_JUSTIFY_ORACLE_MS", Number, 10000, Use, User,
              "Time bound in ms of each entailment test of an explanation (0: none)")
KELMON_SWITCH(JustifySearchMs, "KELMON_JUSTIFY_SEARCH_MS", Number, 60000, Use, User,
              "Time bound in ms of one justify, justify_all, repair or diagnose call (0: none); a cut answer is flagged")
KELMON_SWITCH(JustifySearchCalls, "KELMON_JUSTIFY_SEARCH_CALLS", Number, 0, Use, User,
              "Entailment tests a justify, justify_all or repair search may make (0: no limit); a cut search is flagged")
