// The panel walk of the suite as a benchmark: every unit it walks (a new
// unit, the store of tests/Mmi/panel/store.qx and its variants), each from
// its main menu with the suite's parallelism. Counters: screens (reached, the
// units' counts added), keys tried, and screens per CPU second of every
// process the walk ran (the units and their walking children).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/Mmi/panel/panel_walk.h"

namespace {

struct walk_args {
  std::string report;
  panel_walk_options options;
};

// Inside the unit: "reached N keys K faults F end".
void Walk_and_count(bool fixture_ok, void* arg) {
  const walk_args& a = *static_cast<const walk_args*>(arg);
  const panel_walk_result r = Walk_panel(a.options);
  std::ofstream(a.report) << "reached " << r.reached.size() << " keys " << r.keys << " faults "
                          << r.faults.size() + (fixture_ok ? 0 : 1) << " end\n";
}

double Children_cpu_s() {
  rusage u;
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_panel_walk(benchmark::State& state) {
  const std::vector<walk_unit_fixture> units = Walk_unit_fixtures();
  if (units.size() < 2) {
    state.SkipWithError("tests/Mmi/panel/store.qx cannot be read");
    return;
  }
  const std::set<int32_t> leaves = Walk_leaves();
  const int jobs = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4);
  double cpu_s = 0, wall_s = 0;
  int64_t screens = 0, keys = 0, faults = 0;
  for (auto _ : state) {
    std::vector<walk_args> args(units.size());
    std::vector<std::string> dirs;
    std::vector<pid_t> pids;
    const double c0 = Children_cpu_s();
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < units.size(); i++) {
      char dir[] = "/tmp/qx_bench_walk_XXXXXX";
      if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch directory");
        return;
      }
      dirs.push_back(dir);
      args[i].report = dirs.back() + "/walk.txt";
      args[i].options.work_dir = dirs.back();
      args[i].options.leaves = leaves;
      args[i].options.jobs = jobs;
      args[i].options.families = units[i].families;
      pids.push_back(Start_walk_unit(dirs.back(), units[i], Walk_and_count, &args[i]));
    }
    for (pid_t pid : pids) {
      int status = 0;
      if (pid > 0) waitpid(pid, &status, 0);
    }
    wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu_s += Children_cpu_s() - c0;
    for (size_t i = 0; i < units.size(); i++) {
      std::ifstream in(args[i].report);
      std::string w, end;
      int64_t r = 0, k = 0, f = 0;
      in >> w >> r >> w >> k >> w >> f >> end;
      if (end != "end") f++;
      screens += r;
      keys += k;
      faults += f;
      (void)!system(("rm -rf '" + dirs[i] + "'").c_str());
    }
  }
  if (faults) state.SetLabel(std::to_string(faults) + " faults (run test_panel_walk)");
  const double n = static_cast<double>(state.iterations());
  state.counters["screens"] = static_cast<double>(screens) / n;
  state.counters["keys"] = static_cast<double>(keys) / n;
  state.counters["cpu_s"] = cpu_s / n;
  state.counters["wall_s"] = wall_s / n;
  state.counters["screens_per_cpu_s"] = cpu_s > 0 ? static_cast<double>(screens) / cpu_s : 0;
}
BENCHMARK(BM_panel_walk)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
