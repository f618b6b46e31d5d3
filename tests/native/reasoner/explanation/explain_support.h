// Fixtures for the explanation tests: axioms from functional syntax and an
// oracle whose entailments are given as sets of axioms.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/convert/convert_support.h"
#include "common/scoped_switch.h"
#include "owl/structural.h"
#include "reasoner/call_options.h"
#include "reasoner/explanation/oracle.h"
#include "reasoner/explanation/oracle_mode.h"

namespace kelmon::explain::testing {

using kelmon::testing::ScopedSwitch;

// A call's options as the environment gives them, with the explanation's part
// given here (its defaults unless set), so a test does not depend on the
// explanation switches of its environment.
inline reasoner::CallOptions call_options(const ExplanationOptions& explanation = {}) {
  reasoner::CallOptions options = reasoner::read_call_options();
  options.explanation = explanation;
  return options;
}

// The one axiom of a functional-syntax line (prefix ":" is http://x/).
inline owl::Axiom axiom(const std::string& text) {
  auto loaded = kelmon::testing::load_ofn(text);
  for (const auto& a : loaded.axioms)
    if (!owl::is_declaration(a.axiom) && !owl::is_ontology_level(a.axiom)) return a.axiom;
  ADD_FAILURE() << "no axiom in " << text;
  return {};
}

inline std::vector<owl::Axiom> axioms(const std::vector<std::string>& texts) {
  std::vector<owl::Axiom> out;
  for (const auto& t : texts) out.push_back(axiom(t));
  return out;
}

inline std::string iri(const std::string& local) { return "http://x/" + local; }

inline bool holds_all(const owl::AxiomSet& set, const std::vector<owl::Axiom>& wanted) {
  for (const auto& w : wanted)
    if (!set.contains(owl::AnnotatedAxiom{w, {}})) return false;
  return true;
}

// Entails exactly when the candidate holds every axiom of one of the sets
// (monotone, like real entailment); counts its calls and records the oracle
// mode and the end each call was given.
class SetOracle : public EntailmentOracle {
 public:
  explicit SetOracle(std::vector<std::vector<owl::Axiom>> justifications, const ExplanationOptions& options = {})
      : EntailmentOracle(options), sets_(std::move(justifications)) {}

  Result<bool> entails_by(const owl::AxiomSet& candidate, const JustifyQuery& query, Deadline end) override {
    ++calls;
    ends.push_back(end);
    modes.push_back(saturation_oracle_mode());
    sizes.push_back(candidate.size());
    if (fail_at && calls == fail_at) return std::unexpected(ReasonerError(NoVerdict{}));
    if (check) {
      auto error = check(candidate, query);
      if (error) return std::unexpected(*error);
    }
    for (const auto& s : sets_)
      if (holds_all(candidate, s)) return true;
    return false;
  }
  bool saturation_finds_inconsistency(const owl::AxiomSet& candidate) override {
    ++saturation_calls;
    return saturation_inconsistent;
  }

  std::uint64_t calls = 0;
  std::uint64_t fail_at = 0;  // the call that answers NoVerdict (0: none)
  std::uint64_t saturation_calls = 0;
  bool saturation_inconsistent = false;
  std::vector<OracleMode> modes;
  std::vector<std::size_t> sizes;
  std::vector<Deadline> ends;  // the end each call was given
  // An error the candidate provokes, checked before the entailment.
  std::function<std::optional<ReasonerError>(const owl::AxiomSet&, const JustifyQuery&)> check;

 private:
  std::vector<std::vector<owl::Axiom>> sets_;
};

}  // namespace kelmon::explain::testing
