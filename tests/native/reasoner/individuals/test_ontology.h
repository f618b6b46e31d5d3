// The converted form of a few functional-syntax axioms, for the individuals' tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/convert/convert.h"
#include "owl/load.h"
#include "reasoner/kernel/options.h"

namespace kelmon::reasoner::test_support {

inline InternalOntology ontology(std::string_view axioms) {
  auto loaded = owl::parse_ontology_text(
      "Prefix(:=<http://x/>) Prefix(owl:=<http://www.w3.org/2002/07/owl#>) Ontology(<http://x/o> " +
          std::string(axioms) + ")",
      "ofn");
  EXPECT_TRUE(loaded) << loaded.error();
  return loaded ? convert_ontology(loaded->axioms, read_core_options()) : InternalOntology{};
}

}  // namespace kelmon::reasoner::test_support
