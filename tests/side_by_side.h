// Shell commands run side by side (as many at once as the machine has
// cores), for tests that run a generator over many inputs: their exit codes
// in the order given.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

inline std::vector<int> Run_side_by_side(const std::vector<std::string>& commands) {
  std::vector<int> codes(commands.size(), -1);
  std::atomic<size_t> next{0};
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t workers = std::min<size_t>(cores, commands.size());
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w)
    pool.emplace_back([&] {
      for (size_t i = next++; i < commands.size(); i = next++)
        codes[i] = std::system(commands[i].c_str());
    });
  for (std::thread& t : pool) t.join();
  return codes;
}
