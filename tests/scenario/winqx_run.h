// A fixture that runs the winqx program black-box in a directory of its own
// (settings and database), headless.
#pragma once
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/str_cat.h"
#include "tests/test_dir.h"

// Runs a shell command; its standard output, and its exit code in *code (-1
// when it could not be started or did not exit normally).
// The built program (winqx_path.cpp: its path is known to that file alone, so the
// tests that start it do not depend on where the tree was built).
const char* Winqx_path();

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

// The faked host clock: libfaketime, preloaded. The library keeps a named
// semaphore and shared-memory object per process id and removes them when the
// process exits; a process killed before that leaves them behind, and a later
// process that gets the same id then fails before the unit starts. So the
// objects of processes that no longer run are removed before each use.
inline const char* const FAKETIME_LIB = "$(ls /usr/lib/*/faketime/libfaketime.so.1 | head -1)";

inline bool Faketime_present() {
  int code = -1;
  Shell_output("ls /usr/lib/*/faketime/libfaketime.so.1 >/dev/null 2>&1", &code);
  if (code != 0) return false;
  const char* const prefixes[] = {"faketime_shm_", "sem.faketime_sem_"};
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/shm", ec)) {
    const std::string name = e.path().filename().string();
    for (const char* pre : prefixes) {
      const size_t n = std::strlen(pre);
      if (name.compare(0, n, pre) != 0) continue;
      const long pid = std::atol(name.c_str() + n);
      if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        std::filesystem::remove(e.path(), ec);
    }
  }
  return true;
}

// Environment settings that start the host clock at start (UTC seconds),
// running at speed times real time (0: real time), for a Run launcher.
inline std::string Faked_clock(long long start, int speed = 0) {
  std::string spec = Str_cat({"@", std::to_string(start)});
  if (speed) spec += Str_cat({" x", std::to_string(speed)});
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
                      launcher + " '" + Winqx_path() + "' --headless " + options + " --db '" + dir +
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
  // Row r of the display dump number which (0 the first); "" when not there.
  static std::string Row(const std::string& out, int r, int which = 0) {
    char head[8];
    snprintf(head, sizeof head, "\n%02d|", r);
    size_t at = out.find(head);
    for (int i = 0; i < which && at != std::string::npos; i++) at = out.find(head, at + 1);
    return at == std::string::npos ? "" : out.substr(at + 4, out.find('|', at + 4) - at - 4);
  }
  std::string dir;
};

// A run of the unit as the screen runs take it: the watchdog option off in
// its settings file.
class Screen_run : public Winqx_run {
 protected:
  void SetUp() override {
    Winqx_run::SetUp();
    std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nWatchOption=-3\n";
  }
};
