// Saturation of ontology files two ways: as classification runs it (each
// transitive role propagated through the existentials on the left) and with
// every transitive role kept as the chain r ∘ r ⊑ r (the route proofs take,
// and the one every transitive role took before). For each it prints the
// time, the queue items and the links per derived class subsumption, and
// peak memory; then whether both derived the same class subsumptions.
//
//   bench_saturation_transitive FILE... [--no-chain]
//
// Cost per derived subsumption is what compares a TBox dense in existentials
// over a transitive role (shared/generators/el_random.py) with GO's. Each run
// is a child process, so that its peak resident size is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/convert/convert.h"
#include "core/ir.h"
#include "owl/load.h"
#include "saturation/internal/build_rule_base.h"
#include "saturation/internal/engine.h"
#include "saturation/internal/rule_base.h"
#include "saturation/saturation.h"
#include "reasoner/kernel/options.h"

using kelmon::bench::peak_rss_kb;

namespace {

using namespace kelmon::sat;

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec) / 1e6;
}

// make_engine without proofs, with the propagation of transitive roles on or off.
ElEngine engine_for(const kelmon::InternalOntology& ir, bool propagate) {
  const kelmon::sat::SaturationOptions options = kelmon::sat::read_saturation_options();
  const RoleClosure closure = build_role_closure(ir);
  BuiltRuleBase built = build_rule_base(ir, closure, options);
  if (propagate) {
    propagate_transitive_roles(built.rules, built.ids, closure);
    built.concept_count = built.ids.next_id;
  }
  ElEngine engine(class_count_of(ir), built.concept_count, std::move(built.rules), std::move(built.ids),
                  role_closure_lists(closure), false, nullptr, options.enqueue_dedup);
  engine.seed();
  return engine;
}

// One saturation: prints its figures, and writes the class subsumptions
// (x, y) with x ≠ y, in row order, to `out`.
void run_one(const char* name, const kelmon::InternalOntology& ir, bool propagate, std::FILE* out) {
  const double cpu0 = cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  ElEngine engine = engine_for(ir, propagate);
  std::uint64_t pair_items = 0, link_items = 0;
  while (true) {
    if (!engine.pair_queue.empty())
      ++pair_items;
    else if (!engine.link_queue.empty())
      ++link_items;
    if (!engine.step()) break;
  }
  engine.finish_flags();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = cpu_seconds() - cpu0;
  const u32 classes = class_count_of(ir);
  std::uint64_t subsumptions = 0;
  for (u32 c = 0; c < classes; ++c) {
    for (u32 d : engine.result.subsumers.row_sorted(c)) {
      if (d >= classes || d == c) continue;
      ++subsumptions;
      std::fwrite(&c, sizeof c, 1, out);
      std::fwrite(&d, sizeof d, 1, out);
    }
  }
  const double per = static_cast<double>(subsumptions ? subsumptions : 1);
  std::printf("%-28s %-11s %8.3f s  %8.3f s CPU  %10llu subsumptions  %9.0f ns, %6.2f pairs, %7.2f links per "
              "subsumption  %8zu links  %7.1f MiB peak  %zu unsat\n",
              name, propagate ? "propagated" : "chain", seconds, cpu, static_cast<unsigned long long>(subsumptions),
              seconds * 1e9 / per, static_cast<double>(pair_items) / per, static_cast<double>(link_items) / per,
              static_cast<std::size_t>(engine.links.size()), static_cast<double>(peak_rss_kb()) / 1024.0,
              engine.result.unsat.count());
  std::fflush(stdout);
}

bool same_file(const std::string& a, const std::string& b) {
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa != nullptr && fb != nullptr;
  while (same) {
    const int ca = std::fgetc(fa), cb = std::fgetc(fb);
    same = ca == cb;
    if (ca == EOF || cb == EOF) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

// A child process loads `path` and runs one route; false when it failed.
bool in_child(const char* path, bool propagate, const std::string& out_path) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    auto loaded = kelmon::owl::load_ontology(path);
    if (!loaded) {
      std::fprintf(stderr, "%s: %s\n", path, loaded.error().c_str());
      _exit(1);
    }
    const kelmon::InternalOntology ir = kelmon::convert_ontology(loaded->axioms, kelmon::read_core_options());
    std::FILE* out = std::fopen(out_path.c_str(), "wb");
    if (out == nullptr) _exit(1);
    const char* slash = std::strrchr(path, '/');
    run_one(slash ? slash + 1 : path, ir, propagate, out);
    std::fclose(out);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool chain = true;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-chain") == 0)
      chain = false;
    else
      files.push_back(argv[i]);
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s FILE... [--no-chain]\n", argv[0]);
    return 2;
  }
  const std::string base = "/tmp/bench_saturation_transitive." + std::to_string(getpid());
  int failed = 0;
  for (const char* path : files) {
    const std::string a = base + ".propagated", b = base + ".chain";
    if (!in_child(path, true, a)) {
      std::fprintf(stderr, "%s failed\n", path);
      ++failed;
      continue;
    }
    if (chain) {
      if (!in_child(path, false, b)) {
        std::fprintf(stderr, "%s failed on the chain route\n", path);
        ++failed;
      } else {
        std::printf("%-28s class subsumptions of both routes %s\n", "", same_file(a, b) ? "identical" : "DIFFER");
      }
      std::remove(b.c_str());
    }
    std::remove(a.c_str());
  }
  return failed == 0 ? 0 : 1;
}
