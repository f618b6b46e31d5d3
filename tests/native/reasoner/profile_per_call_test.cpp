// Each call makes one ontology profile, which every phase asks, the prepared
// reasoner and the consistency check among them: a second profile of the same
// ontology would scan it again for the same answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "core/convert/convert.h"
#include "owl/load.h"
#include "reasoner/classify/classify_driver.h"
#include "reasoner/classify/classify_options.h"
#include "reasoner/entailed_pairs/pair_services.h"
#include "reasoner/individuals/instance_retrieval.h"
#include "reasoner/individuals/realization.h"
#include "reasoner/individuals/service_options.h"
#include "reasoner/kernel/consistency.h"
#include "reasoner/kernel/options.h"
#include "reasoner/kernel/profile/ontology_profile.h"
#include "reasoner/kernel/runtime/worker_pool.h"
#include "reasoner/kernel/subsumption.h"
#include "reasoner/properties/property_values.h"

namespace kelmon::reasoner {
namespace {

// Outside what saturation decides (a union), so every route below reaches its
// tableau side: neither one-element model holds (B and C are disjoint, a is
// an A), so the consistency check prepares a reasoner too.
constexpr std::string_view kBody =
    "SubClassOf(:A ObjectUnionOf(:B :C)) DisjointClasses(:B :C) SubClassOf(:B :D) SubClassOf(:C :D) "
    "ClassAssertion(:A :a) ClassAssertion(:E :b) ObjectPropertyAssertion(:r :a :b)";

// Wraps the body in an ontology with the : and owl: prefixes; a parse failure is recorded as a
// test failure and an empty ontology is returned.
owl::LoadedOntology loaded(std::string_view body) {
  auto out = owl::parse_ontology_text(
      "Prefix(:=<http://x/>) Prefix(owl:=<http://www.w3.org/2002/07/owl#>) Ontology(<http://x/o> " + std::string(body) +
          ")",
      "ofn");
  EXPECT_TRUE(out) << out.error();
  return out ? std::move(*out) : owl::LoadedOntology{};
}

InternalOntology converted(std::string_view body) { return convert_ontology(loaded(body).axioms, read_core_options()); }

// A call, and whether its answer is the expected one (so a route that failed
// early, making fewer profiles, does not pass).
struct Route {
  const char* name;
  std::function<bool()> call;
};

std::ostream& operator<<(std::ostream& os, const Route& r) { return os << r.name; }

// Only got is sorted, so want has to be written already in sorted order.
bool lists(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  std::vector<std::string> sorted = got;
  std::sort(sorted.begin(), sorted.end());
  return sorted == want;
}

// Each route loads or converts its own input inside the call, so everything from parsing to the
// answer falls inside the counted span.
const Route kRoutes[] = {
    {"instances_of", [] {
       // a is a D through A ⊑ B ⊔ C with both B and C under D; b is only an E.
       auto r = instances_of_internal(converted(kBody), "http://x/D", read_kernel_options(), read_service_options());
       return r && lists(r->instances, {"http://x/a"});
     }},
    {"instances_of_thing", [] {
       auto r = instances_of_internal(converted(kBody), "http://www.w3.org/2002/07/owl#Thing", read_kernel_options(),
                                      read_service_options());
       // Every asserted individual is an instance of owl:Thing.
       return r && lists(r->instances, {"http://x/a", "http://x/b"});
     }},
    {"is_instance_of", [] {
       auto r = is_instance_of_internal(converted(kBody), read_kernel_options(), read_service_options(), "http://x/D",
                                        "http://x/a");
       return r && r->is_instance;
     }},
    {"realize", [] {
       auto r = realize_internal(converted(kBody), read_kernel_options(), read_classify_options(),
                                 read_service_options());
       // a's types are A and D only; neither B nor C is entailed, since a may be either.
       return r && lists(r->types_of("http://x/a"), {"http://x/A", "http://x/D"});
     }},
    {"realize_without_individuals", [] {
       // Even without individuals, realization must make exactly one profile.
       auto r = realize_internal(converted("SubClassOf(:A ObjectUnionOf(:B :C)) DisjointClasses(:B :C)"),
                                 read_kernel_options(), read_classify_options(), read_service_options());
       return r && r->individuals.empty();
     }},
    {"disjoint_classes", [] {
       auto r = disjoint_classes(loaded(kBody), PairBounds{}, read_options(), read_classify_options(),
                                 read_service_options());
       // The asserted DisjointClasses(B C) must show up among the entailed pairs.
       return r && std::find(r->pairs.begin(), r->pairs.end(), std::pair<std::string, std::string>(
                                                                    "http://x/B", "http://x/C")) != r->pairs.end();
     }},
    {"same_individuals", [] {
       auto r = same_individuals(loaded(kBody), PairBounds{}, read_options(), read_classify_options(),
                                 read_service_options());
       // Nothing forces any two individuals to be equal, so there are no groups.
       return r && r->groups.empty();
     }},
    {"different_individuals", [] {
       // The added axiom makes D and E disjoint; a is a D and b an E, so a and b must differ.
       auto r = different_individuals(loaded(std::string(kBody) + " DisjointClasses(:D :E)"), PairBounds{},
                                      read_options(), read_classify_options(), read_service_options());
       return r && r->pairs == std::vector<std::pair<std::string, std::string>>{{"http://x/a", "http://x/b"}};
     }},
    {"object_property_values", [] {
       auto r = object_property_values(loaded(kBody), PairBounds{}, read_options());
       // The asserted r(a, b) gives at least one triple.
       return r && !r->triples.empty();
     }},
    {"classify", [] {
       auto r = classify_internal(converted(kBody), read_classify_options(), read_kernel_options(), std::nullopt,
                                  std::nullopt);
       return r && r->complete();
     }},
    {"check_consistency", [] {
       // The ontology is consistent, so the check must decide, and decide yes.
       auto r = check_consistency(converted(kBody), read_kernel_options());
       return r && r->decided && r->answer;
     }},
    {"entails_subclass", [] {
       // A ⊑ D holds only through the union, so the subsumption must reach the tableau and be
       // decided there.
       auto r = entails_subclass(converted("SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)"),
                                 "http://x/A", "http://x/D", read_kernel_options());
       return r && r->decided && r->answer;
     }},
    {"is_satisfiable", [] {
       auto r = is_satisfiable(converted("SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)"),
                               "http://x/A", read_kernel_options());
       return r && r->decided && r->answer;
     }},
};

class ProfilePerCall : public ::testing::TestWithParam<Route> {};

TEST_P(ProfilePerCall, MakesOneProfile) {
  // The pool is set up before the count starts, so the counted span holds only the route's own
  // work.
  init_global_pool();
  const std::uint64_t before = OntologyProfile::made();
  EXPECT_TRUE(GetParam().call());
  // made() counts across the process, so only the difference over this one call is checked, and it
  // must be exactly one.
  EXPECT_EQ(OntologyProfile::made() - before, 1u);
}

INSTANTIATE_TEST_SUITE_P(Routes, ProfilePerCall, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelmon::reasoner
