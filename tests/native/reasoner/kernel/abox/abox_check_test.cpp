/*
 * Tests the ABox clash check and the cell that caches its answer. Each table case converts a small
 * functional-syntax ontology, builds the check's input from it, saturates its classes, and
 * compares the first clash the check reports with an expected clash. The expected clash is built
 * afterwards from the ontology's own ids, because those ids exist only once conversion has run.
 * Pairs of classes or individuals are put in ascending id order with std::minmax wherever the
 * check reports them in that order. The remaining tests cover the debug text, what the input keeps
 * from conversion, and AboxClashCell: it answers once for many threads, matches the bare check on
 * every case, and gives no clash when switched off or when there is no saturation.
 */
#include "reasoner/kernel/abox/abox_check.h"
#include "reasoner/kernel/prepared_reasoner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/scoped_switch.h"
#include "core/convert/convert_support.h"

namespace kelmon::reasoner {
namespace {

using namespace clash;
using kelmon::testing::convert_ofn;
using kelmon::testing::ScopedSwitch;

// Names of a converted test ontology ("a", "A", "r" for http://x/...).
struct Names {
  // Held by reference, so a Names value must not outlive the Checked or reasoner that owns the
  // ontology; each test builds it only after prepare has returned.
  const InternalOntology& ir;
  IndividualId i(const char* n) const { return kelmon::testing::individual(ir, std::string("http://x/") + n); }
  ClassId c(const char* n) const { return kelmon::testing::class_id(ir, n); }
  RoleId r(const char* n) const { return kelmon::testing::role_id(ir, n); }
  // The two classes in ascending id order, as the check reports a pair of types.
  std::pair<ClassId, ClassId> ordered(const char* x, const char* y) const { return std::minmax({c(x), c(y)}); }
};

// Keeps the ontology, the check data built from it and its class saturation together, because the
// check reads data and saturation through one input built from both.
struct Checked {
  InternalOntology ir;
  AboxCheckData data;
  sat::ElResult saturation;
};

// The data and the saturation start empty and are filled in from out.ir, so both come from the
// ontology that is returned with them.
Checked prepare(const char* body) {
  Checked out{convert_ofn(body), {}, {}};
  out.data = build_abox_check_input(out.ir);
  out.saturation = sat::el_saturate_from_env(out.ir);
  return out;
}

// Gives the first clash in the check's order, or nullopt when the ABox has none.
std::optional<AboxClash> check(const Checked& c) { return abox_check(c.data.input(c.saturation)); }

// The expected clash is produced by a function of the names rather than stored as a value, because
// its ids are known only after this case's body has been converted.
struct CheckCase {
  const char* name;
  const char* body;
  std::optional<AboxClash> (*expected)(const Names&);
};

// Used by cases that expect no clash. The table's capture-less lambdas convert to the same
// function-pointer type.
std::optional<AboxClash> none(const Names&) { return std::nullopt; }

// Several cases hold more than one possible clash on purpose.
// "asserted_bot_before_any_other_clash" shows that AssertedBot is reported even when
// same/different, disjoint-role and other conflicts are also present, and "earlier_variant_wins"
// shows that an asymmetry violation is reported ahead of a disjoint-role pair.
const CheckCase kCases[] = {
    {"no_assertions", "SubClassOf(:A owl:Nothing) DisjointClasses(:A :B)", none},
    {"asserted_bot", "SubClassOf(:A owl:Nothing) ClassAssertion(:A :a)",
     [](const Names& n) -> std::optional<AboxClash> { return AssertedBot{n.i("a"), n.c("A")}; }},
    {"asserted_bot_before_any_other_clash",
     "DisjointObjectProperties(:r :s) ObjectPropertyAssertion(:r :x :y) ObjectPropertyAssertion(:s :x :y) "
     "SameIndividual(:x :y) DifferentIndividuals(:x :y) SubClassOf(:A owl:Nothing) ClassAssertion(:A :a)",
     [](const Names& n) -> std::optional<AboxClash> { return AssertedBot{n.i("a"), n.c("A")}; }},
    {"disjoint_types", "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)",
     [](const Names& n) -> std::optional<AboxClash> {
       // The disjoint pair is reported with the lower class id first, whichever class was asserted
       // first.
       auto [c, d] = n.ordered("A", "B");
       return DisjointTypes{n.i("a"), c, d};
     }},
    {"disjoint_types_through_the_hierarchy",
     "SubClassOf(:A :C) SubClassOf(:B :D) DisjointClasses(:C :D) ClassAssertion(:A :a) ClassAssertion(:B :a)",
     [](const Names& n) -> std::optional<AboxClash> {
       // The clash names the disjoint superclasses C and D, not the asserted classes A and B.
       auto [c, d] = n.ordered("C", "D");
       return DisjointTypes{n.i("a"), c, d};
     }},
    {"disjoint_classes_on_different_individuals",
     "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :b)", none},
    {"negative_assertion_conflict",
     "NegativeObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :a :b)",
     [](const Names& n) -> std::optional<AboxClash> { return NegOpaConflict{n.i("a"), n.r("r"), n.i("b")}; }},
    {"negative_assertion_conflict_through_a_sub_property",
     "SubObjectPropertyOf(:s :r) NegativeObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:s :a :b)",
     [](const Names& n) -> std::optional<AboxClash> { return NegOpaConflict{n.i("a"), n.r("r"), n.i("b")}; }},
    {"negative_assertion_the_other_way_round",
     "NegativeObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :b :a)", none},
    {"negative_assertion_on_a_super_property_only",
     "SubObjectPropertyOf(:s :r) NegativeObjectPropertyAssertion(:s :a :b) ObjectPropertyAssertion(:r :a :b)", none},
    {"same_and_different", "SameIndividual(:a :b) DifferentIndividuals(:a :b)",
     [](const Names& n) -> std::optional<AboxClash> { return SameDifferent{n.i("a"), n.i("b")}; }},
    {"same_through_a_chain_and_different",
     "SameIndividual(:a :b) SameIndividual(:b :c) DifferentIndividuals(:c :a)",
     [](const Names& n) -> std::optional<AboxClash> { return SameDifferent{n.i("c"), n.i("a")}; }},
    {"functional_with_different",
     "FunctionalObjectProperty(:f) ObjectPropertyAssertion(:f :x :b1) ObjectPropertyAssertion(:f :x :b2) "
     "DifferentIndividuals(:b1 :b2)",
     [](const Names& n) -> std::optional<AboxClash> {
       // The fields are role, the shared subject a, and the two objects b1 and b2, as the debug
       // rendering further down spells out.
       return FunctionalDiff{n.r("f"), n.i("x"), n.i("b1"), n.i("b2")};
     }},
    {"functional_without_different_is_no_clash",
     "FunctionalObjectProperty(:f) ObjectPropertyAssertion(:f :x :b1) ObjectPropertyAssertion(:f :x :b2)", none},
    // Objects are grouped in the order of the sorted assertions, that is by id:
    // the first is united with each later one until a different pair meets.
    {"functional_merge_reaches_a_different_pair_through_a_third",
     "FunctionalObjectProperty(:f) ObjectPropertyAssertion(:f :x :b1) ObjectPropertyAssertion(:f :x :b2) "
     "ObjectPropertyAssertion(:f :x :b3) DifferentIndividuals(:b2 :b3)",
     [](const Names& n) -> std::optional<AboxClash> {
       // Worked case: if the ids run b1 < b2 < b3, then o is {b1, b2, b3}. The pair {b1, b2} is
       // not the different pair {b2, b3}, so b1 absorbs b2 first and the clash shows up when b3
       // joins, which gives (b1, b3). If instead the two lowest ids were b2 and b3, the clash
       // would come at o[1].
       std::vector<IndividualId> o{n.i("b1"), n.i("b2"), n.i("b3")};
       std::sort(o.begin(), o.end());
       const bool second_breaks = std::minmax({o[0], o[1]}) == std::minmax({n.i("b2"), n.i("b3")});
       return FunctionalDiff{n.r("f"), n.i("x"), o[0], second_breaks ? o[1] : o[2]};
     }},
    {"functional_merges_join_with_same_individuals",
     "FunctionalObjectProperty(:f) ObjectPropertyAssertion(:f :x :b1) ObjectPropertyAssertion(:f :x :b2) "
     "SameIndividual(:b2 :c) DifferentIndividuals(:b1 :c)",
     [](const Names& n) -> std::optional<AboxClash> {
       // The object c is never asserted on f. It joins b2's group only through SameIndividual, so
       // the clash is reported between the two f-objects b1 and b2 in id order.
       auto [first, second] = std::minmax({n.i("b1"), n.i("b2")});
       return FunctionalDiff{n.r("f"), n.i("x"), first, second};
     }},
    {"inverse_functional_with_different",
     "InverseFunctionalObjectProperty(:f) ObjectPropertyAssertion(:f :b1 :x) ObjectPropertyAssertion(:f :b2 :x) "
     "DifferentIndividuals(:b1 :b2)",
     [](const Names& n) -> std::optional<AboxClash> {
       // For an inverse-functional property, the shared object x fills the subject slot and the
       // two subjects become b1 and b2.
       return FunctionalDiff{n.r("f"), n.i("x"), n.i("b1"), n.i("b2")};
     }},
    {"functional_inverse_property_is_inverse_functional",
     "FunctionalObjectProperty(ObjectInverseOf(:f)) ObjectPropertyAssertion(:f :b1 :x) "
     "ObjectPropertyAssertion(:f :b2 :x) DifferentIndividuals(:b1 :b2)",
     [](const Names& n) -> std::optional<AboxClash> {
       // Declaring the inverse of f functional must give exactly the same clash as declaring f
       // inverse-functional in the case above.
       return FunctionalDiff{n.r("f"), n.i("x"), n.i("b1"), n.i("b2")};
     }},
    {"asymmetric_both_ways",
     "AsymmetricObjectProperty(:r) ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:r :b :a)",
     [](const Names& n) -> std::optional<AboxClash> { return AsymmetricViolation{n.r("r"), n.i("a"), n.i("b")}; }},
    {"asymmetric_against_an_inverse_assertion",
     "AsymmetricObjectProperty(:r) ObjectPropertyAssertion(:r :a :b) "
     "ObjectPropertyAssertion(ObjectInverseOf(:r) :a :b)",
     [](const Names& n) -> std::optional<AboxClash> {
       // r⁻(a, b) is read as r(b, a). Together with r(a, b) this violates asymmetry, and the two
       // individuals are reported in id order.
       auto [first, second] = std::minmax({n.i("a"), n.i("b")});
       return AsymmetricViolation{n.r("r"), first, second};
     }},
    {"asymmetric_one_way", "AsymmetricObjectProperty(:r) ObjectPropertyAssertion(:r :a :b)", none},
    {"irreflexive_self_loop", "IrreflexiveObjectProperty(:r) ObjectPropertyAssertion(:r :a :a)",
     [](const Names& n) -> std::optional<AboxClash> { return IrreflexiveViolation{n.r("r"), n.i("a")}; }},
    {"irreflexive_through_a_same_group",
     "IrreflexiveObjectProperty(:r) ObjectPropertyAssertion(:r :a :b) SameIndividual(:a :b)",
     [](const Names& n) -> std::optional<AboxClash> { return IrreflexiveViolation{n.r("r"), n.i("a")}; }},
    {"irreflexive_between_two", "IrreflexiveObjectProperty(:r) ObjectPropertyAssertion(:r :a :b)", none},
    {"disjoint_types_after_a_domain",
     "ObjectPropertyDomain(:r :A) DisjointClasses(:A :B) ClassAssertion(:B :x) ObjectPropertyAssertion(:r :x :y)",
     [](const Names& n) -> std::optional<AboxClash> {
       // The domain A is added to the subject x, which is asserted into B, the class disjoint with
       // A.
       auto [c, d] = n.ordered("A", "B");
       return DisjointTypes{n.i("x"), c, d};
     }},
    {"disjoint_types_after_a_range",
     "ObjectPropertyRange(:r :A) DisjointClasses(:A :B) ClassAssertion(:B :y) ObjectPropertyAssertion(:r :x :y)",
     [](const Names& n) -> std::optional<AboxClash> {
       // The range A is added to the object y, not to the subject.
       auto [c, d] = n.ordered("A", "B");
       return DisjointTypes{n.i("y"), c, d};
     }},
    {"range_of_the_inverse_is_a_domain",
     "InverseObjectProperties(:p :q) ObjectPropertyRange(:q :A) DisjointClasses(:A :B) ClassAssertion(:B :x) "
     "ObjectPropertyAssertion(:p :x :y)",
     [](const Names& n) -> std::optional<AboxClash> {
       // A range of the inverse q types the subject of p, just as a domain of p would.
       auto [c, d] = n.ordered("A", "B");
       return DisjointTypes{n.i("x"), c, d};
     }},
    {"domain_of_the_inverse_is_a_range",
     "InverseObjectProperties(:p :q) ObjectPropertyDomain(:q :A) DisjointClasses(:A :B) ClassAssertion(:B :y) "
     "ObjectPropertyAssertion(:p :x :y)",
     [](const Names& n) -> std::optional<AboxClash> {
       // A domain of the inverse q types the object of p, just as a range of p would.
       auto [c, d] = n.ordered("A", "B");
       return DisjointTypes{n.i("y"), c, d};
     }},
    {"range_of_a_symmetric_property_is_a_domain",
     "SymmetricObjectProperty(:r) ObjectPropertyRange(:r :A) DisjointClasses(:A :B) ClassAssertion(:B :x) "
     "ObjectPropertyAssertion(:r :x :y)",
     [](const Names& n) -> std::optional<AboxClash> {
       // Because r is symmetric, r(x, y) also gives r(y, x), so r's range reaches x as well.
       auto [c, d] = n.ordered("A", "B");
       return DisjointTypes{n.i("x"), c, d};
     }},
    // Saturation finds an asserted A unsatisfiable (AssertedBot); a domain brings A in unseen.
    {"asserted_unsatisfiable_class_is_reported_before_a_collapse",
     "FunctionalObjectProperty(:f) SubClassOf(:A ObjectIntersectionOf(ObjectSomeValuesFrom(:f :B) "
     "ObjectSomeValuesFrom(:f :C))) DisjointClasses(:B :C) ClassAssertion(:A :a)",
     [](const Names& n) -> std::optional<AboxClash> { return AssertedBot{n.i("a"), n.c("A")}; }},
    {"functional_collapse_without_a_successor",
     "FunctionalObjectProperty(:f) SubClassOf(:A ObjectIntersectionOf(ObjectSomeValuesFrom(:f :B) "
     "ObjectSomeValuesFrom(:f :C))) DisjointClasses(:B :C) ObjectPropertyDomain(:r :A) ObjectPropertyAssertion(:r :a :z)",
     [](const Names& n) -> std::optional<AboxClash> {
       // Only the domain of r makes a an A; a has no f-successor at all. The collapse comes from A
       // needing f-fillers in both B and C while f is functional and B and C are disjoint. The
       // fillers are reported in class-id order.
       auto [q1, q2] = n.ordered("B", "C");
       return FunctionalCollapse{n.i("a"), n.r("f"), q1, q2};
     }},
    {"functional_collapse_from_a_superclass_and_a_definition",
     "FunctionalObjectProperty(:f) SubClassOf(:A ObjectSomeValuesFrom(:f :B)) EquivalentClasses(:D "
     "ObjectSomeValuesFrom(:f :C)) SubClassOf(:A :D) DisjointClasses(:B :C) ObjectPropertyDomain(:r :A) "
     "ObjectPropertyAssertion(:r :a :z)",
     [](const Names& n) -> std::optional<AboxClash> {
       // Fillers come in the order of the types that require them: A's B, D's C, by class id.
       const bool a_first = n.c("A") < n.c("D");
       // Worked case: if A's id is lower than D's, the fillers come out as (B, C); otherwise they
       // come out as (C, B).
       return FunctionalCollapse{n.i("a"), n.r("f"), a_first ? n.c("B") : n.c("C"), a_first ? n.c("C") : n.c("B")};
     }},
    {"collapse_needs_a_functional_property",
     "SubClassOf(:A ObjectIntersectionOf(ObjectSomeValuesFrom(:f :B) ObjectSomeValuesFrom(:f :C))) "
     "DisjointClasses(:B :C) ClassAssertion(:A :a)",
     none},
    {"disjoint_role_pair",
     "DisjointObjectProperties(:r :s) ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:s :a :b)",
     [](const Names& n) -> std::optional<AboxClash> {
       // The two roles keep the order in which they were declared disjoint, followed by the
       // asserted pair's subject and object.
       return DisjointRolePairViolation{n.r("r"), n.r("s"), n.i("a"), n.i("b")};
     }},
    {"disjoint_role_pair_with_an_inverse_member",
     "DisjointObjectProperties(ObjectInverseOf(:s) :r) ObjectPropertyAssertion(:r :a :b) "
     "ObjectPropertyAssertion(:s :b :a)",
     [](const Names& n) -> std::optional<AboxClash> {
       // Read as s disjoint with r⁻: s(b, a) meets r(a, b).
       return DisjointRolePairViolation{n.r("s"), n.r("r"), n.i("b"), n.i("a")};
     }},
    {"disjoint_roles_on_different_pairs",
     "DisjointObjectProperties(:r :s) ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:s :b :a)", none},
    {"earlier_variant_wins",
     "AsymmetricObjectProperty(:r) DisjointObjectProperties(:r :s) ObjectPropertyAssertion(:r :a :b) "
     "ObjectPropertyAssertion(:r :b :a) ObjectPropertyAssertion(:s :a :b)",
     [](const Names& n) -> std::optional<AboxClash> { return AsymmetricViolation{n.r("r"), n.i("a"), n.i("b")}; }},
    {"man_and_woman_alone_are_no_clash", "ClassAssertion(:Man :a) ClassAssertion(:Woman :a)", none},
};

// Each table case becomes its own parameterised test.
class AboxCheck : public ::testing::TestWithParam<CheckCase> {};

// Each run prepares its own ontology, so no state is shared between cases.
TEST_P(AboxCheck, FindsTheFirstClashInOrder) {
  const auto c = prepare(GetParam().body);
  const auto expected = GetParam().expected(Names{c.ir});
  const auto found = check(c);
  // Presence is compared first, and a found clash is printed in the failure message so that an
  // unexpected clash can be read.
  EXPECT_EQ(found.has_value(), expected.has_value()) << (found ? debug_text(*found) : "no clash");
  if (found && expected) {
    // The texts are compared instead of the variants themselves, which also keeps the failure
    // messages readable.
    EXPECT_EQ(debug_text(*found), debug_text(*expected));
  }
}

// Each instance is named after its case, which makes the case names usable as test-name filters.
INSTANTIATE_TEST_SUITE_P(Table, AboxCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An ontology with a TBox but no individuals must give no clash before the check ever consults the
// saturation.
TEST(AboxCheck, EmptyFactsAnswerWithoutReadingAnythingElse) {
  auto c = prepare("SubClassOf(:A owl:Nothing)");
  // This guards the premise: if conversion had produced individual nominals, the empty saturation
  // below would prove nothing.
  ASSERT_TRUE(c.data.facts.individual_nominals.empty());
  sat::ElResult empty;  // a saturation that knows no class: nothing may be looked up in it
  EXPECT_FALSE(abox_check(c.data.input(empty)).has_value());
}

// The ids are fixed by hand, so these texts pin down the field names and the field order of each
// variant.
TEST(AboxCheck, DebugRendering) {
  EXPECT_EQ(debug_text(AboxClash{AssertedBot{IndividualId{3}, ClassId{7}}}),
            "AssertedBot { individual: IndividualId(3), class: ClassId(7) }");
  EXPECT_EQ(debug_text(AboxClash{FunctionalDiff{RoleId{1}, IndividualId{2}, IndividualId{3}, IndividualId{4}}}),
            "FunctionalDiff { role: RoleId(1), a: IndividualId(2), b1: IndividualId(3), b2: IndividualId(4) }");
  EXPECT_EQ(debug_text(AboxClash{IrreflexiveViolation{RoleId{0}, IndividualId{5}}}),
            "IrreflexiveViolation { role: RoleId(0), a: IndividualId(5) }");
  EXPECT_EQ(debug_text(AboxClash{FunctionalCollapse{IndividualId{1}, RoleId{2}, ClassId{3}, ClassId{4}}}),
            "FunctionalCollapse { individual: IndividualId(1), role: RoleId(2), q1: ClassId(3), q2: ClassId(4) }");
  EXPECT_EQ(debug_text(AboxClash{DisjointRolePairViolation{RoleId{1}, RoleId{2}, IndividualId{3}, IndividualId{4}}}),
            "DisjointRolePairViolation { r: RoleId(1), s: RoleId(2), from: IndividualId(3), to: IndividualId(4) }");
  EXPECT_EQ(debug_text(AboxClash{NegOpaConflict{IndividualId{1}, RoleId{2}, IndividualId{3}}}),
            "NegOpaConflict { from: IndividualId(1), role: RoleId(2), to: IndividualId(3) }");
}

// The input keeps the converted axioms unchanged, alongside role tables derived from them.
TEST(AboxCheckInput, KeepsTheAxiomsAsConvertedAndTheRoleTables) {
  auto c = prepare(
      "SymmetricObjectProperty(:r) FunctionalObjectProperty(:f) DisjointObjectProperties(:r :s) "
      "InverseObjectProperties(:p ObjectInverseOf(:q)) ObjectPropertyAssertion(:r :a :b)");
  Names n{c.ir};
  // The check data keeps an equal copy of the converted axiom list.
  EXPECT_EQ(c.data.axioms, c.ir.axioms);
  // The symmetric property is its own inverse; p and q⁻ carry different flags and are no pair.
  EXPECT_EQ(c.data.inverse_pairs, (std::vector<RolePair>{{n.r("r"), n.r("r")}}));
  // The disjoint pair is stored as two named roles in declaration order.
  EXPECT_EQ(c.data.disjoint_role_pairs,
            (std::vector<DisjointRolePair>{{Role::named(n.r("r")), Role::named(n.r("s"))}}));
  // The role fact is stored as (subject, role, object).
  EXPECT_EQ(c.data.facts.role_assertions, (std::vector<RoleFact>{{n.i("a"), n.r("r"), n.i("b")}}));
  // The role hierarchy built for the check keeps the symmetric flag set on r.
  EXPECT_TRUE(c.data.role_hierarchy.is_symmetric(n.r("r")));
  // The pool holds what collecting the facts interned: the individuals' nominals.
  for (auto [i, nominal] : c.data.facts.individual_nominals) EXPECT_EQ(c.data.pool.get(nominal), Concept{Nominal{i}});
}

// Builds a full prepared reasoner with the kernel options and no deadline, and fails the test if
// preparation gives nothing.
std::unique_ptr<PreparedReasoner> prepared(const char* body) {
  auto p = prepare_without_deadline(convert_ofn(body), read_kernel_options(), std::nullopt);
  EXPECT_TRUE(p.has_value());
  return std::move(*p);
}

// The same disjoint-types ontology is reused by the cell tests because its check always finds a
// clash.
constexpr const char* kDisjointTypes = "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)";

// All threads call get on one cell at the same time. Because they all get the same address back,
// the answer was stored once and then shared.
TEST(AboxClashCell, ComputedOnceAndSharedBySixtyFourThreads) {
  auto p = prepared(kDisjointTypes);
  AboxClashCell cell;
  std::vector<const std::optional<AboxClash>*> seen(64, nullptr);
  std::vector<std::thread> threads;
  // t is captured by value so each thread writes only its own slot of seen. The cell and the
  // reasoner are shared by reference.
  for (int t = 0; t < 64; ++t) threads.emplace_back([&, t] { seen[t] = &cell.get(*p); });
  for (auto& th : threads) th.join();
  ASSERT_TRUE(seen[0]->has_value());
  EXPECT_TRUE(std::holds_alternative<DisjointTypes>(**seen[0]));
  // Pointer equality, not value equality: every thread must see the same stored object.
  for (const auto* s : seen) EXPECT_EQ(s, seen[0]);
}

// For every table case, the answer cached from a prepared reasoner must match the check run
// directly on a freshly converted ontology.
TEST(AboxClashCell, AgreesWithTheCheckFromABareOntology) {
  for (const auto& c : kCases) {
    auto p = prepared(c.body);
    const auto bare = check(prepare(c.body));
    // A const cell is enough here, since get can be called on a const cell.
    const AboxClashCell cell;
    const auto& cached = cell.get(*p);
    EXPECT_EQ(cached ? debug_text(*cached) : "none", bare ? debug_text(*bare) : "none") << c.name;
  }
}

TEST(AboxClashCell, SwitchedOffMeansNoClashAndTheAnswerStays) {
  // The switch's rule ("0" and empty turn it off) is the options reader's.
  auto p = prepared(kDisjointTypes);
  AboxClashCell cell;
  // With the option off at the first get, the cell stores "no clash".
  p->options.abox_check = false;
  EXPECT_FALSE(cell.get(*p).has_value());
  // Turning the option back on does not reopen the stored answer.
  p->options.abox_check = true;
  EXPECT_FALSE(cell.get(*p).has_value()) << "a computed answer never changes";
  // A fresh cell reads the option again and finds the clash.
  EXPECT_TRUE(AboxClashCell{}.get(*p).has_value());
}

// Without a class saturation the cell gives no clash, even for an ontology whose check does find
// one.
TEST(AboxClashCell, NoSaturationMeansNoClash) {
  auto p = prepared(kDisjointTypes);
  p->saturation.reset();  // as when a lazy build skipped it
  EXPECT_FALSE(AboxClashCell{}.get(*p).has_value());
}

}  // namespace
}  // namespace kelmon::reasoner
