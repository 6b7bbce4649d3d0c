// The README's command lines, black-box: every indented code block of
// README.md, read when the test runs so that an edit is held to it at once,
// runs as one shell script in a scratch folder of its own (its own HOME, so
// its own settings directory), with `build/` standing for this build tree and
// `tools/run-unit` for what that script runs once it has built winqx. Each
// must exit 0, its background commands included. Lines that build a tree or
// run this suite are not run here. The counts the README states are checked
// against the program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Database/engine/dict.h"
#include "qx_test_paths.h"
#include "tests/test_dir.h"

namespace {

// Lines the suite cannot run itself: they build trees of their own or run
// this very suite.
const char* const NOT_RUN[] = {"tools/run-tests", "cmake ", "build-rel/"};

constexpr int BLOCK_SECONDS = 120;

struct code_block {
  int line;  // of README.md, from 1
  std::vector<std::string> lines;
};

// The indented (four blanks) paragraphs after a blank line, without the lines
// that are not run; blocks left empty are dropped.
std::vector<code_block> Code_blocks(const std::string& text) {
  std::vector<code_block> blocks;
  std::istringstream in(text);
  std::string line, prev = "";
  bool in_block = false;
  for (int n = 1; std::getline(in, line); n++, prev = line) {
    const bool code =
        line.rfind("    ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos;
    if (!code) {
      in_block = false;
      continue;
    }
    if (!in_block) {
      if (!prev.empty()) continue;  // the continuation of a list item or paragraph
      blocks.push_back({n, {}});
      in_block = true;
    }
    const std::string cmd = line.substr(line.find_first_not_of(' '));
    bool run = true;
    for (const char* skip : NOT_RUN) run = run && cmd.rfind(skip, 0) != 0;
    if (run) blocks.back().lines.push_back(cmd);
  }
  std::vector<code_block> kept;
  for (const code_block& b : blocks)
    if (!b.lines.empty()) kept.push_back(b);
  return kept;
}

// The block as a script: stops at the first failure, and waits for every
// command it started in the background, failing with it.
std::string Script(const code_block& b) {
  std::string s = "set -eu\npids=\n";
  for (const std::string& l : b.lines) {
    const size_t end = l.find_last_not_of(' ');
    if (l[end] == '&' && (end == 0 || l[end - 1] != '&'))
      s += l.substr(0, end + 1) + "\npids=\"$pids $!\"\n";
    else s += l + "\n";
  }
  return s + "for p in $pids; do wait $p; done\n";
}

// tools/run-unit once it has built winqx: the rest of the real script.
std::string Run_unit_stand_in() {
  const std::string real = Read_file(std::string(QX_SOURCE_DIR) + "/tools/run-unit");
  const size_t built = real.find("cmake --build");
  if (built == std::string::npos) return "";
  return "#!/usr/bin/env bash\nset -euo pipefail\nBUILD=build\n" +
         real.substr(real.find('\n', built) + 1);
}

// Runs the script in dir as a process group of its own; the exit code (-1
// when it did not end in time), its output in *out. Whatever of the group is
// left afterwards is killed.
int Run_script(const std::string& dir, const std::string& script, std::string* out) {
  Write_file(dir + "/block.sh", script);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir(dir.c_str()) != 0) _exit(126);
    unsetenv("WINQX_CONFIG");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("WINQX_IPC_DIR");
    setenv("HOME", dir.c_str(), 1);
    execl("/bin/sh", "sh", "-c", "exec bash block.sh </dev/null >block.out 2>&1",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0, code = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(BLOCK_SECONDS);
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status)) code = WEXITSTATUS(status);
      break;
    }
    if (r < 0 || std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(-pid, SIGKILL);
  *out = Read_file(dir + "/block.out");
  return code;
}

class Readme : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Make_test_dir("qx_readme_");
    text = Read_file(std::string(QX_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(text.empty());
  }
  void TearDown() override { Remove_test_dir(dir); }
  std::string dir, text;
};

TEST_F(Readme, EveryCommandLineRuns) {
  const std::vector<code_block> blocks = Code_blocks(text);
  ASSERT_GE(blocks.size(), 10u);
  const std::string run_unit = Run_unit_stand_in();
  ASSERT_FALSE(run_unit.empty()) << "tools/run-unit no longer builds with cmake --build";
  for (size_t k = 0; k < blocks.size(); k++) {
    const code_block& b = blocks[k];
    SCOPED_TRACE("README.md line " + std::to_string(b.line) + ": " + b.lines[0]);
    const std::string scratch = dir + "/" + std::to_string(k);
    ASSERT_EQ(mkdir(scratch.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((scratch + "/tools").c_str(), 0700), 0);
    ASSERT_EQ(symlink(QX_BINARY_DIR, (scratch + "/build").c_str()), 0);
    Write_file(scratch + "/tools/run-unit", run_unit);
    ASSERT_EQ(chmod((scratch + "/tools/run-unit").c_str(), 0700), 0);
    std::string out;
    const int code = Run_script(scratch, Script(b), &out);
    EXPECT_EQ(code, 0) << Script(b) << "\n"
                       << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  }
}

TEST_F(Readme, TheCountsItStatesAreThePrograms) {
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("holds the ([0-9,]+) parameters")))
      << "the README no longer states the dictionary's size";
  std::string digits = m[1];
  digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
  EXPECT_EQ(std::stoi(digits), parm_count);
}

}  // namespace
