// Collects the key pass's axioms. A step may find its pairs in any order; what
// must not change is the id a key class's Atomic concept receives when the
// pass is the first to intern it. So pairs over keys whose Atomic concept
// exists are kept at once, and the others wait until the step ends, when the
// new concepts are interned in the order in which the step's own loop order
// (`OrderKey`) first mentions them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <tsl/robin_map.h>

#include "common/ids.h"
#include "core/ontology.h"

namespace kelmon::dkeys {

// Position of a pair in the loop order that the step is defined by; compared lexicographically.
using OrderKey = std::array<std::uint64_t, 4>;

class KeyAxiomEmitter {
 public:
  explicit KeyAxiomEmitter(InternalOntology& ontology);

  void subclass(ClassId sub, ClassId sup, const OrderKey& order) { add(sub, sup, Kind::Subclass, order); }
  void disjoint(ClassId first, ClassId second, const OrderKey& order) { add(first, second, Kind::Disjoint, order); }
  // The key holds no value: a subclass of Nothing.
  void empty(ClassId key, const OrderKey& order) { add(key, key, Kind::Empty, order); }

  // Interns the Atomic concepts first mentioned in this step and releases its waiting pairs.
  void finish_step();
  // Appends every collected axiom to the ontology.
  void finish();

  std::size_t size() const { return ready_.size() + waiting_.size(); }
  // The options the ontology is being converted under.
  const CoreOptions& options() const { return ontology_.options; }

 private:
  enum class Kind : std::uint8_t { Subclass, Disjoint, Empty };
  struct Ready {
    ConceptId first;
    ConceptId second;
    Kind kind;
  };
  struct Waiting {
    ClassId first;
    ClassId second;
    Kind kind;
  };
  struct FirstUse {
    OrderKey order;
    std::uint8_t side;  // the first member of a pair is interned before the second
  };
  static constexpr std::uint32_t kUnknown = ~std::uint32_t{0};

  void add(ClassId first, ClassId second, Kind kind, const OrderKey& order);
  void note_first_use(ClassId cls, const OrderKey& order, std::uint8_t side);
  void intern_fresh();

  InternalOntology& ontology_;
  std::vector<std::uint32_t> atomic_;  // per class: id of its Atomic concept, or kUnknown
  std::vector<Ready> ready_;
  std::vector<Waiting> waiting_;
  tsl::robin_map<std::uint32_t, FirstUse> first_use_;
  bool step_has_empty_ = false;
  std::optional<ConceptId> bottom_;  // interned after the atomics of the first step that needs it
};

}  // namespace kelmon::dkeys
