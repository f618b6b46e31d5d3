/*
 * Builds and inspects the inputs for the told data tests. read_body wraps a body in a full
 * ontology document and parses it. ToldIr prepares an internal ontology with the named classes and
 * with Top and Bottom. told_axioms runs derive_told_data_axioms twice, over the axioms and over
 * their reversed copy, each time in a fresh ToldIr. It renders each result to short strings, sorts
 * them and reports any difference between the two runs.
 */
#include "core/data_axioms/told_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/data_axioms/told_data_pass.h"
#include "owl/functional_reader.h"

namespace kelmon::testing {

owl::LoadedOntology read_body(const std::string& body) {
  // Declares the empty prefix as ns, so ":A" in a body resolves to iri("A").
  const std::string text = "Prefix(:=<" + ns + ">)\nOntology(<http://x/o>\n" + body + "\n)\n";
  auto result = owl::read_functional(text);
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string()) << "\n" << text;
  // After a failed parse this returns an empty ontology, so the caller still runs, over no axioms.
  return result ? std::move(*result) : owl::LoadedOntology{};
}

owl::AxiomSet reversed(const owl::AxiomSet& axioms) {
  owl::AxiomSet out;
  // Counts from size-1 down to 0; testing i-- > 0 avoids unsigned wrap-around below zero.
  for (std::size_t i = axioms.size(); i-- > 0;) out.insert(axioms[i]);
  return out;
}

ToldIr::ToldIr(const std::vector<std::string>& classes) {
  for (const auto& c : classes) ir.vocabulary.classes.intern(iri(c));
  bottom = ir.concepts.intern(Bottom{});
  top = ir.concepts.intern(Top{});
}

namespace {

std::string concept_text(const InternalOntology& ir, ConceptId id) {
  const Concept& c = ir.concepts.get(id);
  if (std::holds_alternative<Top>(c)) return "Top";
  if (std::holds_alternative<Bottom>(c)) return "Bottom";
  if (const auto* a = std::get_if<Atomic>(&c)) {
    std::string name(ir.vocabulary.classes.name(a->cls));
    return name.starts_with(ns) ? name.substr(ns.size()) : name;
  }
  return "?";
}

}  // namespace

std::vector<std::string> rendered(const InternalOntology& ir, const std::vector<Axiom>& axioms) {
  std::vector<std::string> out;
  for (const auto& a : axioms) {
    const auto* sub = std::get_if<SubClassOf>(&a);
    // Any other axiom kind renders as a marker string that no expected list contains, so it fails
    // the comparison.
    out.push_back(sub ? concept_text(ir, sub->sub) + " < " + concept_text(ir, sub->sup) : "not a SubClassOf");
  }
  return out;
}

std::vector<std::string> rendered_sorted(const InternalOntology& ir, const std::vector<Axiom>& axioms) {
  auto out = rendered(ir, axioms);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> told_axioms(const std::string& body) {
  return told_axioms(body, {"A", "B", "C", "D", "E", "X", "Y", "Z", "S"});
}

std::vector<std::string> told_axioms(const std::string& body, const std::vector<std::string>& classes,
                                     const CoreOptions& options) {
  const auto loaded = read_body(body);
  ToldIr forward(classes);
  forward.ir.options = options;
  const auto out = rendered_sorted(forward.ir, derive_told_data_axioms(loaded.axioms, forward.ir, forward.top, forward.bottom));
  // Which axioms come back must not depend on the set's iteration order.
  ToldIr backward(classes);
  backward.ir.options = options;
  const auto back = rendered_sorted(
      backward.ir, derive_told_data_axioms(reversed(loaded.axioms), backward.ir, backward.top, backward.bottom));
  // Each run used its own ToldIr, so the interning done by the first run cannot affect the second.
  EXPECT_EQ(out, back) << "result depends on the iteration order";
  return out;
}

}  // namespace kelmon::testing
