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

// The faked host clock (libfaketime) is preloaded directly rather than through
// the faketime launcher: the launcher keeps named shared-memory objects per
// process id, and one left behind by a killed run makes a later launcher with
// the same id fail before the unit starts.
inline const char* const FAKETIME_LIB = "$(ls /usr/lib/*/faketime/libfaketime.so.1 | head -1)";

inline bool Faketime_present() {
  int code = -1;
  Shell_output("ls /usr/lib/*/faketime/libfaketime.so.1 >/dev/null 2>&1", &code);
  return code == 0;
}

// Environment settings that start the host clock at start (UTC seconds),
// running at speed times real time (0: real time), for a Run launcher.
inline std::string Faked_clock(long long start, int speed = 0) {
  std::string spec = "@" + std::to_string(start);
  if (speed) spec += " x" + std::to_string(speed);
  return std::string("FAKETIME_FMT=%s ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=") +
         FAKETIME_LIB + " FAKETIME='" + spec + "'";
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
