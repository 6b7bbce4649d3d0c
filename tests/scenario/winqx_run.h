// A fixture that runs the winqx program black-box in a directory of its own
// (settings and database), headless.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/test_dir.h"

// Runs a shell command; its standard output, and its exit code in *code (-1
// when it could not be started or did not exit normally).
inline std::string Shell_output(const std::string& cmd, int* code) {
  std::string out;
  *code = -1;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  if (WIFEXITED(status)) *code = WEXITSTATUS(status);
  return out;
}

class Winqx_run : public ::testing::Test {
 protected:
  void SetUp() override { dir = Make_test_dir("qx_run_"); }
  void TearDown() override { Remove_test_dir(dir); }
  // Runs winqx with the directory as settings and database directory, our
  // options before the commands (which must hold no single quote); standard
  // output, and the exit code in *code. launcher: further environment
  // settings and a program that starts winqx (a shell-quoted text).
  std::string Run(const std::string& commands, int* code, const std::string& options = "",
                  const std::string& launcher = "") {
    std::string cmd = "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' " +
                      launcher + " '" + WINQX_PATH + "' --headless " + options + " --db '" + dir +
                      "' '" + commands + "' </dev/null 2>/dev/null";
    return Shell_output(cmd, code);
  }
  // The unit's clock in seconds since 1970 (GETSECONDS), -1 when not shown.
  long long Unit_seconds() {
    int code = -1;
    const std::string out = Run("GETSECONDS; LOGOFF", &code);
    const std::string tag = "Seconds since 1970  : ";
    const size_t at = out.find(tag);
    if (code != 0 || at == std::string::npos) return -1;
    return std::atoll(out.c_str() + at + tag.size());
  }
  std::string dir;
};
