// Whether a data value lies inside every key of one list and outside every key
// of another: the test behind a value node's clash in the tableau and behind
// trusting a hypertableau model whose nodes carry data-value keys.
#pragma once

#include <cstdint>
#include <span>

#include "core/data/dkey_value.h"

namespace kelmon {

enum class KeyWitness : std::uint8_t {
  Found,    // some value fits
  None,     // no value fits
  Unknown,  // these checks cannot tell
};

// Integers are searched exactly (integer and decimal keys alike); dense ranges
// minus finitely many values are not empty; a key holding few values is
// searched value by value, a set whatever its size. Unknown when `inside` is empty.
KeyWitness key_witness(std::span<const DKeyValue* const> inside, std::span<const DKeyValue* const> outside);

// True only when it is certain that fewer than `count` values lie inside every
// key of `inside` and outside every key of `outside`.
bool fewer_key_values(std::span<const DKeyValue* const> inside, std::span<const DKeyValue* const> outside,
                      std::uint32_t count);

// True only when it is certain that at least `count` values lie inside every
// key of `inside` and outside every key of `outside`. With no inside key, any
// data value will do: a value space no outside key touches holds infinitely many.
bool enough_key_values(std::span<const DKeyValue* const> inside, std::span<const DKeyValue* const> outside,
                       std::uint32_t count);

}  // namespace kelmon
