#include "reasoner/individuals/realization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <tuple>
#include <string>
#include <string_view>

#include "core/convert/convert.h"
#include "owl/load.h"
#include "reasoner/classify/taxonomy.h"
#include "reasoner/individuals/instance_retrieval.h"
#include "reasoner/individuals/internal/told_types.h"
#include "reasoner/individuals/kb_runs.h"
#include "reasoner/individuals/pseudo_model.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/prepared_reasoner.h"
#include "reasoner/kernel/tableau_test.h"
#include "saturation/saturation.h"
#include "test_ontology.h"

namespace kelmon::reasoner {
namespace {

using test_support::ontology;

std::string short_names(const std::vector<std::string>& iris) {
  std::string out;
  for (const std::string& iri : iris) {
    if (!out.empty()) out += ' ';
    out += std::string_view(iri).substr(std::string_view("http://x/").size());
  }
  return out;
}

// "a:A,B b: c:C": the listed individuals and their most specific types, each sorted.
std::string realization_text(const Realization& r) {
  std::vector<std::string> listed = r.individuals;
  std::sort(listed.begin(), listed.end());
  std::string out;
  for (const std::string& iri : listed) {
    if (!out.empty()) out += ' ';
    std::vector<std::string> specific = r.most_specific_types(iri);
    std::sort(specific.begin(), specific.end());
    std::string types = short_names(specific);
    for (char& ch : types) ch = ch == ' ' ? ',' : ch;
    out += short_names({iri}) + ':' + types;
  }
  return out;
}

// Sets an environment variable for one scope (nullptr unsets it).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct RealizeCase {
  const char* name;
  const char* axioms;
  const char* expected;
};

class RealizeBothRoutes : public ::testing::TestWithParam<std::tuple<RealizeCase, const char*, const char*>> {};

TEST_P(RealizeBothRoutes, GivesTheMostSpecificTypes) {
  const auto& [c, saturation, pseudo] = GetParam();
  // Unbounded tests: the answer may not depend on the machine's speed.
  ScopedEnv t("KELMON_REALIZE_PAIR_TIMEOUT_MS", "0");
  ScopedEnv s("KELMON_REALIZE_SATURATION", saturation);
  ScopedEnv p("KELMON_PSEUDO_MODEL", pseudo);
  const InternalOntology ir = ontology(c.axioms);
  auto r = realize_internal(ir, read_kernel_options(), read_classify_options(), read_service_options());
  ASSERT_TRUE(r);
  EXPECT_EQ(realization_text(*r), c.expected);
  // Listed in id order, anonymous ones left out; types keep class id order.
  std::vector<std::string> named;
  for (const auto& name : ir.vocabulary.individuals.names())
    if (!name->starts_with("urn:kelmon-anon:")) named.push_back(*name);
  EXPECT_EQ(r->individuals, named);
  for (const std::string& iri : r->individuals) {
    std::vector<ClassId> ids;
    for (const std::string& t : r->types_of(iri)) ids.push_back(ir.vocabulary.classes.get(t)->id);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(r->types.size(), r->most_specific.size());
  }
  EXPECT_FALSE(r->any_timed_out);
}

const RealizeCase kRealizeCases[] = {
    {"el", "SubClassOf(:A :B) ClassAssertion(:A :a) ClassAssertion(:C :b) Declaration(NamedIndividual(:c))",
     "a:A b:C c:"},
    {"forall", "SubClassOf(:A ObjectAllValuesFrom(:r :C)) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b)",
     "a:A b:C"},
    {"case_split",
     "SubClassOf(owl:Thing ObjectUnionOf(:A :B)) ClassAssertion(ObjectComplementOf(:B) :a)", "a:A"},
    {"equivalent_types", "EquivalentClasses(:A :B) ClassAssertion(:A :a) SubClassOf(:B :C)", "a:A,B"},
    // An assertion over an inverse property states the named one the other way round.
    {"inverse_assertion",
     "ObjectPropertyDomain(:r :D) ObjectPropertyRange(:r :R) ObjectPropertyAssertion(ObjectInverseOf(:r) :a :b)",
     "a:R b:D"},
    {"no_individuals", "SubClassOf(:A :B)", ""},
    {"anonymous", "ClassAssertion(:A _:x) ObjectPropertyAssertion(:r :a _:x) SubClassOf(:A :B)", "a:"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RealizeBothRoutes,
                         ::testing::Combine(::testing::ValuesIn(kRealizeCases),
                                            ::testing::Values(nullptr, "0"), ::testing::Values(nullptr, "0")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_tableau" : "_auto") +
                                  (std::get<2>(info.param) ? "_nomodel" : "_model");
                         });

TEST(Realize, PseudoModelOnlyOnTheTableauRouteAndOnlyWhenOn) {
  const char* axioms = "SubClassOf(:A ObjectAllValuesFrom(:r :C)) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b)";
  struct Case {
    const char* saturation;
    const char* pseudo;
    bool used;
  };
  for (const Case& c : {Case{nullptr, nullptr, true}, Case{nullptr, "0", false}, Case{nullptr, "", false}}) {
    ScopedEnv s("KELMON_REALIZE_SATURATION", c.saturation);
    ScopedEnv p("KELMON_PSEUDO_MODEL", c.pseudo);
    auto r =
        realize_internal(ontology(axioms), read_kernel_options(), read_classify_options(), read_service_options());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->pseudo_model_used, c.used) << (c.pseudo ? c.pseudo : "unset");
  }
  // The saturation route never has one.
  auto el = realize_internal(ontology("SubClassOf(:A :B) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b)"),
                             read_kernel_options(), read_classify_options(), read_service_options());
  ASSERT_TRUE(el);
  EXPECT_FALSE(el->pseudo_model_used);
}

// Every individual of the ABox holds a choice of its own, so that a model of
// it takes more nested choices than a KB run's usual cap: x_i ∈ A ⊔ B, the
// even ones also ∉ A (so in B), and A ⊑ C. AB ≡ A ⊔ B holds of each.
std::string many_choices_abox(std::uint32_t n) {
  std::string axioms = "EquivalentClasses(:AB ObjectUnionOf(:A :B)) SubClassOf(:A :C)";
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::string x = ":x" + std::to_string(i);
    axioms += " ClassAssertion(ObjectUnionOf(:A :B) " + x + ")";
    if (i % 2 == 0) axioms += " ClassAssertion(ObjectComplementOf(:A) " + x + ")";
  }
  return axioms;
}

TEST(Realize, APseudoModelPastTheCapOfChoicesIsFoundAndReadSoundly) {
  constexpr std::uint32_t kIndividuals = 2 * kKbDepthCap + 64;  // the odd ones alone take a choice each
  // Unbounded tests: the answer may not depend on the machine's speed.
  ScopedEnv t("KELMON_REALIZE_PAIR_TIMEOUT_MS", "0");
  const InternalOntology ir = ontology(many_choices_abox(kIndividuals));
  // The model is there, and it went past the cap: a capped run stops short of one.
  auto prepared = prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  ASSERT_TRUE(prepared);
  auto model = build_pseudo_model(**prepared, std::nullopt, read_service_options());
  ASSERT_TRUE(model);
  ASSERT_TRUE(model->has_value());
  EXPECT_EQ((*model)->depth, KbDepth::PastCap);
  // A type its model holds by a choice (A, C on the odd ones) is no entailment; B on the even ones is.
  auto r = realize_internal(ir, read_kernel_options(), read_classify_options(), read_service_options());
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->pseudo_model_used);
  EXPECT_FALSE(r->any_timed_out);
  ASSERT_EQ(r->individuals.size(), kIndividuals);
  for (std::uint32_t i = 0; i < kIndividuals; ++i) {
    const std::string x = "http://x/x" + std::to_string(i);
    EXPECT_EQ(short_names(r->types_of(x)), i % 2 == 0 ? "AB B" : "AB") << x;
  }
}

TEST(Realize, ChoosesItsRoute) {
  // The route as the profile of the ontology, made under the environment's kernel options, chooses it.
  auto saturation_route = [](const char* axioms) {
    const InternalOntology ir = ontology(axioms);
    return use_saturation_for_realize(OntologyProfile(ir, read_kernel_options()), read_service_options());
  };
  EXPECT_TRUE(saturation_route("SubClassOf(:A :B) ClassAssertion(ObjectIntersectionOf(:A :C) :a)"));
  EXPECT_TRUE(saturation_route(""));
  {
    ScopedEnv s("KELMON_REALIZE_SATURATION", "0");
    EXPECT_FALSE(saturation_route("SubClassOf(:A :B) ClassAssertion(:A :a)"));
  }
  for (const char* axioms : {
           "SubClassOf(:A ObjectAllValuesFrom(:r :C)) ClassAssertion(:A :a)",
           "SameIndividual(:a :b) ClassAssertion(:A :a)",
           "FunctionalObjectProperty(:r) ObjectPropertyAssertion(:r :a :b)",
           "ObjectPropertyAssertion(ObjectInverseOf(:r) :a :b)",
           "ClassAssertion(ObjectSomeValuesFrom(:r :A) :a)",
       })
    EXPECT_FALSE(saturation_route(axioms)) << axioms;
}

TEST(Realize, TimeoutSwitch) {
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {nullptr, 750}, {"0", std::nullopt}, {"+40", 40}, {"", 750}, {"abc", 750}, {"-5", 750}, {"+", 750},
      {"99999999999999999999999", 750}, {"12", 12}};
  for (const auto& [value, expected] : cases) {
    ScopedEnv e("KELMON_REALIZE_PAIR_TIMEOUT_MS", value);
    EXPECT_EQ(realize_pair_timeout_ms(read_service_options()), expected) << (value ? value : "unset");
  }
}

// Past its deadline a test builds no engine: a told type still answers, a
// class the pseudo model rules out is still no type, and anything else is
// undecided and says so.
TEST(Realize, ATestPastItsDeadlineIsUndecidedAndFlagged) {
  const InternalOntology ir = ontology(
      "SubClassOf(:A :B) SubClassOf(owl:Thing ObjectUnionOf(:C :D)) ClassAssertion(:A :a) "
      "ClassAssertion(ObjectComplementOf(:D) :a)");
  const sat::ElResult saturation = sat::el_saturate_from_env(ir);
  auto prepared = prepare_without_deadline(ir, read_kernel_options(), std::nullopt);
  ASSERT_TRUE(prepared);
  const IndividualId a = ir.vocabulary.individuals.get("http://x/a")->id;
  const auto cls = [&](const char* name) { return ir.vocabulary.classes.get(std::string("http://x/") + name)->id; };
  const std::vector<std::vector<ClassId>> told = individuals::told_type_table(ir);
  const Deadline past = Clock::now() - std::chrono::seconds(1);
  struct Case {
    const char* cls;
    bool with_candidates;
    bool is_instance;
    bool timed_out;
  };
  const CandidateSet candidates{cls("A").v, cls("B").v};
  for (const Case& c : {Case{"B", false, true, false}, Case{"C", false, false, true}, Case{"C", true, false, false},
                        Case{"D", false, false, true}}) {
    auto answer = individuals::test_instance_told(told[a.v], saturation, **prepared, cls(c.cls), a, past,
                                                  c.with_candidates ? &candidates : nullptr);
    ASSERT_TRUE(answer) << c.cls;
    EXPECT_EQ(answer->is_instance, c.is_instance) << c.cls;
    EXPECT_EQ(answer->timed_out, c.timed_out) << c.cls;
  }
  // Without the deadline the same test decides: C holds of a by the case split.
  auto decided = individuals::test_instance_told(told[a.v], saturation, **prepared, cls("C"), a, std::nullopt, nullptr);
  ASSERT_TRUE(decided);
  EXPECT_TRUE(decided->is_instance);
  EXPECT_FALSE(decided->timed_out);
}

// The call's bound exists only while the tests are bounded and the switch is not 0.
TEST(Realize, CallDeadlineSwitch) {
  struct Case {
    const char* value;
    std::optional<std::uint64_t> test_timeout;
    bool bounded;
  };
  for (const Case& c : {Case{nullptr, 750, true}, Case{"0", 750, false}, Case{"5000", 750, true},
                        Case{nullptr, std::nullopt, false}, Case{"5000", std::nullopt, false}}) {
    ScopedEnv e("KELMON_REALIZE_DEADLINE_MS", c.value);
    EXPECT_EQ(individuals::realize_call_deadline(c.test_timeout, read_service_options()).has_value(), c.bounded)
        << (c.value ? c.value : "unset") << " " << c.test_timeout.value_or(0);
  }
}

TEST(Realize, ToldTypesFollowTheAssertedDirection) {
  InternalOntology ir = ontology(
      "ObjectPropertyDomain(:r :D) ObjectPropertyRange(:r :R) ClassAssertion(:A :a) "
      "ObjectPropertyAssertion(ObjectInverseOf(:r) :a :b) ObjectPropertyAssertion(:r :c :a)");
  auto names = [&](std::string_view individual) {
    std::vector<std::string> out;
    for (ClassId c : told_types(ir, ir.vocabulary.individuals.get(individual)->id))
      out.emplace_back(ir.vocabulary.classes.name(c));
    std::sort(out.begin(), out.end());
    return short_names(out);
  };
  EXPECT_EQ(names("http://x/a"), "A R R");
  EXPECT_EQ(names("http://x/b"), "D");
  EXPECT_EQ(names("http://x/c"), "D");
}

class RealizeInconsistent : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(RealizeInconsistent, Fails) {
  const auto& [axioms, saturation] = GetParam();
  ScopedEnv s("KELMON_REALIZE_SATURATION", saturation);
  auto r = realize_internal(ontology(axioms), read_kernel_options(), read_classify_options(), read_service_options());
  ASSERT_FALSE(r);
  EXPECT_TRUE(std::holds_alternative<Inconsistent>(r.error()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealizeInconsistent,
    ::testing::Combine(
        ::testing::Values("SubClassOf(:A owl:Nothing) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) ClassAssertion(:A :a)",
                          "DisjointClasses(:A :B) ClassAssertion(:A :a) ClassAssertion(:B :a)",
                          "SubClassOf(owl:Thing owl:Nothing) Declaration(NamedIndividual(:a))",
                          "SubClassOf(:A ObjectAllValuesFrom(:r owl:Nothing)) ClassAssertion(:A :a) "
                          "ObjectPropertyAssertion(:r :a :b)"),
        ::testing::Values(nullptr, "0")));

TEST(Realize, MostSpecificFilterKeepsEquivalentsAndUnknowns) {
  const Classification c = classify_saturation_only(
      ontology("EquivalentClasses(:A :B) SubClassOf(:B :C) SubClassOf(:C :D)"), ClassifyOptions{}, KernelOptions{});
  const std::vector<std::string> types = {"http://x/D", "http://x/A", "http://x/C", "http://x/B", "http://x/Elsewhere"};
  EXPECT_EQ(short_names(most_specific_filter(types, c)), "A B Elsewhere");
  EXPECT_EQ(short_names(most_specific_filter({"http://x/C", "http://x/D"}, c)), "C");
  EXPECT_EQ(short_names(most_specific_filter({}, c)), "");
}

TEST(InstanceRetrieval, ListsInstancesInIndividualOrder) {
  ScopedEnv t("KELMON_REALIZE_PAIR_TIMEOUT_MS", "0");
  for (const char* saturation : {static_cast<const char*>(nullptr), "0"}) {
    ScopedEnv s("KELMON_REALIZE_SATURATION", saturation);
    InternalOntology ir = ontology("SubClassOf(:A :B) ClassAssertion(:A :z) ClassAssertion(:C :b) "
                                   "ClassAssertion(:B :a) ClassAssertion(:A _:x)");
    auto list = instances_of_internal(ir, "http://x/B", read_kernel_options(), read_service_options());
    ASSERT_TRUE(list);
    EXPECT_EQ(short_names(list->instances), "z a");
    EXPECT_FALSE(list->timed_out);
    auto yes = is_instance_of_internal(ir, read_kernel_options(), read_service_options(), "http://x/B", "http://x/z");
    ASSERT_TRUE(yes);
    EXPECT_EQ(*yes, (InstanceAnswer{true, false}));
    auto no = is_instance_of_internal(ir, read_kernel_options(), read_service_options(), "http://x/B", "http://x/b");
    ASSERT_TRUE(no);
    EXPECT_EQ(*no, (InstanceAnswer{false, false}));
  }
}

TEST(InstanceRetrieval, UnknownClassComesBeforeUnknownIndividual) {
  InternalOntology ir = ontology("ClassAssertion(:A :a)");
  auto both =
      is_instance_of_internal(ir, read_kernel_options(), read_service_options(), "http://x/Nope", "http://x/nobody");
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error(), ReasonerError(UnknownClass{"http://x/Nope"}));
  auto individual =
      is_instance_of_internal(ir, read_kernel_options(), read_service_options(), "http://x/A", "http://x/nobody");
  ASSERT_FALSE(individual);
  EXPECT_EQ(individual.error(), ReasonerError(UnknownIndividual{"http://x/nobody"}));
  auto list = instances_of_internal(ir, "http://x/Nope", read_kernel_options(), read_service_options());
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error(), ReasonerError(UnknownClass{"http://x/Nope"}));
}

// family: every person is Female or Male and has exactly one father and one
// mother, the sexes and ages choose among defined classes, and the parents
// merge with the asserted ones. Refining the pseudo model settles every pair
// it leaves open but one: father has a third child only as one of the named
// family members, and the merges that try each of them run into the bound on
// adopted subtrees; the per-pair test decides it. Keep-out runs that took the
// disjunctions reversed had to find their models on the far side of every
// choice and stalled, leaving ~20 pairs (personX:Adult among them) to the
// per-pair tests. From the RDF document (another clause order) the group of
// two that holds father's pair stalls before the pair does: counted as a
// stall of its own, it ended the settling with 14 more pairs open.
class FamilyPseudoModel : public ::testing::TestWithParam<const char*> {};

TEST_P(FamilyPseudoModel, RefiningLeavesOnePairToTest) {
  const auto path = std::filesystem::path(KELMON_CORPUS_DIR) / "ontologies" / GetParam();
  auto loaded = owl::load_ontology(path.string());
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const InternalOntology ir = convert_ontology(loaded->axioms, read_core_options());
  const KernelOptions kernel = read_kernel_options();
  auto prepared = prepare_without_deadline(ir, kernel, std::nullopt);
  ASSERT_TRUE(prepared);
  auto model = build_pseudo_model(**prepared, std::nullopt, read_service_options());
  ASSERT_TRUE(model && model->has_value());
  const std::string ns = "http://www.example.org/family#";
  std::vector<ClassId> classes;
  for (std::uint32_t c = 0; c < ir.vocabulary.classes.size(); ++c)
    if (ir.vocabulary.classes.name(ClassId{c}).starts_with(ns)) classes.push_back(ClassId{c});
  const sat::ElResult saturation = sat::el_saturate_with_options(ir, kernel.saturation);
  const std::vector<std::vector<ClassId>> told = individuals::told_type_table(ir);
  refine_pseudo_model(ir, **prepared, saturation, told, classes, std::nullopt, **model);
  std::vector<std::string> open;
  for (std::uint32_t i = 0; i < (*model)->labels.size(); ++i)
    for (const ClassId c : classes) {
      const PseudoLabel& label = (*model)->labels[i];
      if (label.possible.contains(c.v) && !label.certain.contains(c.v) && !individuals::told_entails(told[i], saturation, c))
        open.push_back(std::string(ir.vocabulary.individuals.name(IndividualId{i}).substr(ns.size())) + ":" +
                       std::string(ir.vocabulary.classes.name(c).substr(ns.size())));
    }
  EXPECT_EQ(open, std::vector<std::string>{"father:PersonWithExactlyTwoChildren"});
  // Its keep-out run stalled on the adopted-subtree bound, which a test's run
  // of the same clauses meets again: the test skips it.
  std::vector<std::string> stalled;
  for (std::uint32_t i = 0; i < (*model)->labels.size(); ++i)
    for (const std::uint32_t c : (*model)->labels[i].stalled) {
      stalled.push_back(std::string(ir.vocabulary.individuals.name(IndividualId{i}).substr(ns.size())) + ":" +
                        std::string(ir.vocabulary.classes.name(ClassId{c}).substr(ns.size())));
      EXPECT_EQ(kb_instance_test(*(*prepared)->kb_clauses, i, c, std::nullopt, (*model)->depth,
                                 kb_test_work((*model)->work)),
                std::nullopt);
    }
  EXPECT_EQ(stalled, open);
}

INSTANTIATE_TEST_SUITE_P(Corpus, FamilyPseudoModel, ::testing::Values("family.omn", "family.rdf"),
                         [](const auto& info) { return std::string(info.param).ends_with(".rdf") ? "rdf" : "omn"; });

// The one pair the settling leaves goes to the tableau: father ⊓ ¬PWE2C has a
// model (a third child among the named members). Every person's label is
// whole only once its parents' at-most labels (≤1 hasChild.Female and the
// like) have split it; with those splits left until every disjunction of the
// graph was decided, each fresh parent brought new disjunctions first, no
// parent equalled an older one, and the tree of ancestors grew to 264 nodes.
// Splitting first, it is found within 192; the bound sits between.
class FamilyTableauTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FamilyTableauTest, FindsTheModelWithinTheNodeBound) {
  const auto path = std::filesystem::path(KELMON_CORPUS_DIR) / "ontologies" / GetParam();
  auto loaded = owl::load_ontology(path.string());
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const InternalOntology ir = convert_ontology(loaded->axioms, read_core_options());
  KernelOptions kernel = read_kernel_options();
  kernel.tableau.max_nodes = 220;
  auto prepared = prepare_without_deadline(ir, kernel, std::nullopt);
  ASSERT_TRUE(prepared);
  const std::string ns = "http://www.example.org/family#";
  const ClassId cls = ir.vocabulary.classes.get(ns + "PersonWithExactlyTwoChildren")->id;
  const IndividualId father = ir.vocabulary.individuals.get(ns + "father")->id;
  const TestAnswer answer = run_tableau_test_realize(**prepared, (*prepared)->abox, cls, father, std::nullopt, true);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::optional<bool>(true)) << "a model in which father is not a PersonWithExactlyTwoChildren";
}

INSTANTIATE_TEST_SUITE_P(Corpus, FamilyTableauTest, ::testing::Values("family.omn", "family.rdf"),
                         [](const auto& info) { return std::string(info.param).ends_with(".rdf") ? "rdf" : "omn"; });

}  // namespace
}  // namespace kelmon::reasoner
