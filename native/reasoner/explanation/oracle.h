// The one question every explanation search asks: does this candidate
// ontology (non-logical axioms plus a chosen subset of the logical ones)
// entail the query? The searches are written against this interface only.
#pragma once

#include "common/deadline.h"
#include "common/reasoner_error.h"
#include "core/core_options.h"
#include "owl/axiom_set.h"
#include "reasoner/explanation/explanation_options.h"
#include "reasoner/explanation/query.h"

namespace kelmon::explain {

class EntailmentOracle {
 public:
  explicit EntailmentOracle(const ExplanationOptions& options = {}, const CoreOptions& conversion = {})
      : options_(options), conversion_(conversion) {}
  virtual ~EntailmentOracle() = default;
  // The options of the call the oracle serves; the searches over it follow them.
  const ExplanationOptions& options() const { return options_; }
  // The call's conversion options, under which candidates and the search's
  // background are converted.
  const CoreOptions& conversion() const { return conversion_; }
  // An error ends the search that asked; a route that cannot decide must
  // answer with an error, never with a guess.
  Result<bool> entails(const owl::AxiomSet& candidate, const JustifyQuery& query) {
    return entails_by(candidate, query, Deadline{});
  }
  // The same test, ended by `end` too (none: by the test's own bound only):
  // a search bounded in time hands its end to each test, so one hard test
  // cannot run on past it. A test cut by it cannot decide.
  virtual Result<bool> entails_by(const owl::AxiomSet& candidate, const JustifyQuery& query, Deadline end) = 0;
  // True only when ABox saturation alone finds the candidate inconsistent;
  // false when it finds nothing or cannot tell.
  virtual bool saturation_finds_inconsistency(const owl::AxiomSet& candidate) = 0;

 private:
  ExplanationOptions options_;
  CoreOptions conversion_;
};

}  // namespace kelmon::explain
