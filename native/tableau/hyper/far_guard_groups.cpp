#include "tableau/hyper/far_guard_groups.h"

#include "tableau/hyper/clause_index.h"

namespace kelmon {

FarGuardedList group_far_guards(const std::vector<std::uint64_t>& ids, const std::vector<TriggerGuard>& guards,
                                std::uint64_t first_id) {
  FarGuardedList out;
  std::size_t far = 0;
  for (std::uint64_t id : ids) {
    const std::uint64_t at = id - first_id;
    if (id >= first_id && at < guards.size() && guards[at].kind == TriggerGuard::Kind::Far) ++far;
  }
  if (far < kFarGuardGroupMin) return out;
  for (std::uint64_t id : ids) {
    const std::uint64_t at = id - first_id;
    if (id < first_id || at >= guards.size() || guards[at].kind != TriggerGuard::Kind::Far) {
      out.rest.push_back(id);
      continue;
    }
    const TriggerGuard& g = guards[at];
    FarGuardGroup* group = nullptr;
    for (FarGuardGroup& candidate : out.groups)
      if (candidate.dir == g.dir && candidate.role == g.role) group = &candidate;
    if (group == nullptr) group = &out.groups.emplace_back(FarGuardGroup{g.dir, g.role, {}});
    group->by_class[g.cls].push_back(id);
  }
  return out;
}

}  // namespace kelmon
