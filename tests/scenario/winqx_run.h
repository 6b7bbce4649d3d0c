// A fixture that runs the winqx program black-box in a directory of its own
// (settings and database), headless.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class Winqx_run : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_run_XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "'";
    (void)!system(cmd.c_str());
  }
  // Runs winqx with the directory as settings and database directory, our
  // options before the commands (which must hold no single quote); standard
  // output, and the exit code in *code.
  std::string Run(const std::string& commands, int* code, const std::string& options = "") {
    std::string cmd = "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' '" + WINQX_PATH +
                      "' --headless " + options + " --db '" + dir + "' '" + commands + "' 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }
  std::string dir;
};
