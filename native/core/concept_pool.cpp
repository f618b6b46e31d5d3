/*
 * Stores concepts in fixed-size chunks addressed by id and keeps an open-addressing index of
 * (hash, id) slots beside them, so intern returns the id of an equal stored concept or appends the
 * new one and indexes it. The builders mk_or, mk_and and mk_min bring their input to one canonical
 * shape before interning, so equal unions and intersections reach the same id. Copies duplicate
 * chunks, index and seed; moves leave the source empty with its Bottom cache reset.
 */
#include "core/concept_pool.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <variant>

#include "common/invariant.h"
#include "common/seeded_hash.h"

namespace kelmon {

namespace {

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// Keeps the high 32 bits of the 64-bit hash, the part a slot stores beside the 32-bit id.
std::uint32_t short_hash(std::uint64_t h) {
  auto s = static_cast<std::uint32_t>(h >> 32);
  // All-ones hash plus all-ones id would read as an empty slot.
  return s == 0xffffffffu ? 0xfffffffeu : s;
}

// Sorts ascending by unsigned id and removes duplicates.
void sort_unique(std::vector<ConceptId>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

ConceptPool::ConceptPool() : seed_(fresh_hash_seed()) {}

// Only the live range of each chunk is copied: with size 5000 and 4096 per chunk, chunk 0 copies
// 4096 concepts and chunk 1 copies 904.
ConceptPool::ConceptPool(const ConceptPool& other)
    : size_(other.size_), slots_(other.slots_), seed_(other.seed_), bottom_(other.bottom_.load()) {
  chunks_.reserve(other.chunks_.size());
  for (std::size_t c = 0; c < other.chunks_.size(); ++c) {
    chunks_.push_back(std::make_unique<Concept[]>(kChunkSize));
    std::size_t begin = c * kChunkSize;
    std::size_t end = std::min(size_, begin + kChunkSize);
    for (std::size_t i = begin; i < end; ++i) chunks_[c][i - begin] = other.chunks_[c][i - begin];
  }
}

ConceptPool& ConceptPool::operator=(const ConceptPool& other) {
  // Builds a full copy, then moves it in through the move assignment.
  if (this != &other) *this = ConceptPool(other);
  return *this;
}

// The source is left with size 0 and its Bottom cache unset, so its bottom_id finds nothing.
ConceptPool::ConceptPool(ConceptPool&& other) noexcept
    : chunks_(std::move(other.chunks_)),
      size_(std::exchange(other.size_, 0)),
      slots_(std::move(other.slots_)),
      seed_(other.seed_),
      bottom_(other.bottom_.exchange(kBottomUnset)) {}

ConceptPool& ConceptPool::operator=(ConceptPool&& other) noexcept {
  if (this != &other) {
    chunks_ = std::move(other.chunks_);
    size_ = std::exchange(other.size_, 0);
    slots_ = std::move(other.slots_);
    seed_ = other.seed_;
    bottom_.store(other.bottom_.exchange(kBottomUnset));
  }
  return *this;
}

ConceptPool::~ConceptPool() = default;

// Linear probing from hash & mask; the mask works because the index size is always 64 times a
// power of two, and the loop ends because the load factor stays at most one half, leaving an empty
// slot. The full concept is compared only when the stored hash matches.
std::optional<ConceptId> ConceptPool::find(const Concept& value, std::uint32_t hash) const {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    std::uint64_t s = slots_[i];
    if (s == kEmptySlot) return std::nullopt;
    if (static_cast<std::uint32_t>(s >> 32) == hash) {
      auto id = static_cast<std::uint32_t>(s);
      if (slot_ref(id) == value) return ConceptId{id};
    }
  }
}

void ConceptPool::insert_slot(std::uint32_t hash, std::uint32_t id) {
  std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != kEmptySlot) i = (i + 1) & mask;
  slots_[i] = (std::uint64_t{hash} << 32) | id;
}

void ConceptPool::grow_index() {
  std::vector<std::uint64_t> old = std::move(slots_);
  // Starts at 64 slots and doubles; old slots are re-placed from their stored hashes, with no
  // concept rehashed.
  slots_.assign(old.empty() ? 64 : old.size() * 2, kEmptySlot);
  for (std::uint64_t s : old)
    if (s != kEmptySlot) insert_slot(static_cast<std::uint32_t>(s >> 32), static_cast<std::uint32_t>(s));
}

void ConceptPool::append(Concept&& value) {
  // A chunk is added only when size_ sits on a chunk boundary and every chunk is full: at size
  // 4096, 4096 & 4095 is 0 and 4096 >> 12 equals one chunk, so a second chunk is made.
  if ((size_ & (kChunkSize - 1)) == 0 && (size_ >> kChunkBits) == chunks_.size())
    chunks_.push_back(std::make_unique<Concept[]>(kChunkSize));
  slot_ref(size_) = std::move(value);
  ++size_;
}

namespace {

// The largest payload id of a concept, or nothing when it has none.
std::optional<std::uint32_t> largest_payload_id(const Concept& c) {
  auto list_max = [](const std::vector<ConceptId>& list) -> std::optional<std::uint32_t> {
    if (list.empty()) return std::nullopt;
    return std::max_element(list.begin(), list.end())->v;
  };
  switch (concept_kind(c)) {
    case ConceptKind::Not: return std::get<Not>(c).operand.v;
    case ConceptKind::And: return list_max(std::get<And>(c).members);
    case ConceptKind::Or: return list_max(std::get<Or>(c).members);
    case ConceptKind::Some: return std::get<Some>(c).filler.v;
    case ConceptKind::All: return std::get<All>(c).filler.v;
    case ConceptKind::Min: return std::get<Min>(c).filler.v;
    case ConceptKind::Max: return std::get<Max>(c).filler.v;
    default: return std::nullopt;
  }
}

}  // namespace

ConceptId ConceptPool::intern(Concept value) {
  // Payloads may only name stored concepts: this keeps the pool acyclic, so
  // every walk over it ends.
  if (auto largest = largest_payload_id(value))
    invariant(*largest < size_, "ConceptPool: value id out of range");
  std::uint32_t hash = short_hash(concept_hash(value, seed_));
  // The index is empty before the first insert, so an empty pool skips the lookup.
  if (size_ > 0)
    if (auto found = find(value, hash)) return *found;
  invariant(size_ <= kU32Max, "ConceptPool size exceeds u32::MAX");
  // Keep the load factor at most one half so probes stay short.
  if ((size_ + 1) * 2 > slots_.size()) grow_index();
  auto id = static_cast<std::uint32_t>(size_);
  append(std::move(value));
  insert_slot(hash, id);
  return ConceptId{id};
}

// Example: members Or(a, b), Bottom, b, c flatten to a, b, b, c, then sort and deduplicate to a,
// b, c; only one nesting level is undone, which suffices when nested Ors come from this builder.
ConceptId ConceptPool::mk_or(std::vector<ConceptId> members) {
  std::vector<ConceptId> work;
  work.reserve(members.size());
  bool saw_top = false;
  // Every member is looked up, also after a Top: an invalid id always fails.
  for (ConceptId m : members) {
    const Concept& c = get(m);
    if (std::holds_alternative<Top>(c)) {
      saw_top = true;
    } else if (std::holds_alternative<Bottom>(c)) {
      continue;
    } else if (const Or* nested = std::get_if<Or>(&c)) {
      work.insert(work.end(), nested->members.begin(), nested->members.end());
    } else {
      work.push_back(m);
    }
  }
  if (saw_top) return intern(Top{});
  sort_unique(work);
  // A single survivor is returned itself, with no one-member Or interned.
  if (work.size() == 1) return work.front();
  if (work.empty()) return intern(Bottom{});
  work.shrink_to_fit();
  return intern(Or{std::move(work)});
}

ConceptId ConceptPool::mk_and(std::vector<ConceptId> members) {
  std::vector<ConceptId> work;
  work.reserve(members.size());
  bool saw_bottom = false;
  for (ConceptId m : members) {
    const Concept& c = get(m);
    if (std::holds_alternative<Bottom>(c)) {
      saw_bottom = true;
    } else if (std::holds_alternative<Top>(c)) {
      continue;
    } else if (const And* nested = std::get_if<And>(&c)) {
      work.insert(work.end(), nested->members.begin(), nested->members.end());
    } else {
      work.push_back(m);
    }
  }
  if (saw_bottom) return intern(Bottom{});
  sort_unique(work);
  if (work.size() == 1) return work.front();
  if (work.empty()) return intern(Top{});
  work.shrink_to_fit();
  return intern(And{std::move(work)});
}

ConceptId ConceptPool::mk_and_pair(ConceptId a, ConceptId b) { return mk_and({a, b}); }

ConceptId ConceptPool::mk_min(std::uint32_t n, Role role, ConceptId filler) {
  if (n == 0) return intern(Top{});
  return intern(Min{n, filler, role});
}

// Cached with acquire ordering; an unset cache means a linear scan of the pool, repeated on each
// call while no Bottom is stored.
std::optional<ConceptId> ConceptPool::bottom_id() const {
  std::uint64_t cached = bottom_.load(std::memory_order_acquire);
  if (cached != kBottomUnset) return ConceptId{static_cast<std::uint32_t>(cached)};
  for (std::size_t i = 0; i < size_; ++i) {
    invariant(i <= kU32Max, "pool size fits in u32");
    if (std::holds_alternative<Bottom>(slot_ref(i))) {
      std::uint64_t expected = kBottomUnset;
      // Another reader may have set it meanwhile; the concept is the same.
      bottom_.compare_exchange_strong(expected, i, std::memory_order_acq_rel);
      return ConceptId{static_cast<std::uint32_t>(i)};
    }
  }
  return std::nullopt;
}

// A union counts only when every member is a nominal; one other member gives nothing.
std::optional<std::uint32_t> nominal_count(const ConceptPool& pool, ConceptId id) {
  const Concept& c = pool.get(id);
  if (std::holds_alternative<Nominal>(c)) return 1;
  const auto* o = std::get_if<Or>(&c);
  if (o == nullptr) return std::nullopt;
  for (ConceptId m : o->members)
    if (!std::holds_alternative<Nominal>(pool.get(m))) return std::nullopt;
  return static_cast<std::uint32_t>(o->members.size());
}

}  // namespace kelmon
