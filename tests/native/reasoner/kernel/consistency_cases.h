// Knowledge bases whose consistency turns on a complement or a renamed
// nominal: the kernel's consistency check and classification's pre-check are
// both tested on them.
#pragma once

namespace kelmon::testing {

// ¬C's own class is read by nothing but its disjointness from C: the run skips
// the union ⊤ → C ∨ N and still finds the clashes that run through C.
constexpr const char* kComplementClash =
    "EquivalentClasses(:N ObjectComplementOf(:C)) SubClassOf(:A ObjectUnionOf(:C :D)) "
    "SubClassOf(:A ObjectUnionOf(:C :E)) DisjointClasses(:E :D) ClassAssertion(:A :a) ClassAssertion(:N :a)";
constexpr const char* kComplementModel =
    "EquivalentClasses(:N ObjectComplementOf(:C)) SubClassOf(:A ObjectUnionOf(:C :D)) "
    "ClassAssertion(:A :a) ClassAssertion(ObjectComplementOf(:D) :a)";
// Here N is read (N ⊑ E), so the union stays and decides the clash.
constexpr const char* kReadComplementClash =
    "EquivalentClasses(:N ObjectComplementOf(:C)) SubClassOf(:N :E) DisjointClasses(:E :F) "
    "DisjointClasses(:F :C) ClassAssertion(:F :a)";

// A clash through a nominal, among individuals that the search renames.
constexpr const char* kRenamedNominalClash =
    "ObjectPropertyAssertion(:r :a :b) ObjectPropertyAssertion(:s :z :a) ObjectPropertyAssertion(:s :a :y) "
    "SubClassOf(ObjectSomeValuesFrom(:r ObjectOneOf(:b)) ObjectUnionOf(:C :E)) DisjointClasses(:C :D) "
    "DisjointClasses(:E :D) ClassAssertion(:D :a)";

}  // namespace kelmon::testing
