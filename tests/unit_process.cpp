// A whole unit in a child process (see unit_process.h).
#include "tests/unit_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "service/program_links.h"
#include "win/startup.h"

namespace {

// What the child's command runner needs.
struct unit_run {
  std::string commands;
  void (*inside)(bool commands_ok, void* arg) = nullptr;
  void* arg = nullptr;
  bool (*run_text)(host_wnd, char*) = nullptr;
};
// Filled in the child after the fork, so the caller's copy stays empty. Commands_inside_logoff
// reads it because a console runner's signature has no room for a context pointer.
unit_run the_run;

bool Run_text(host_wnd owner, const std::string& text) {
  // The runner takes a writable char*, so the text goes into a buffer of its own with a
  // terminating NUL.
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  return the_run.run_text(owner, buf.data());
}

// Stands in for the console's runner of the command line: the commands, the
// caller's work, then LOGOFF.
bool Commands_inside_logoff(host_wnd owner, char*) {
  const bool ok = Run_text(owner, the_run.commands);
  the_run.inside(ok, the_run.arg);
  return Run_text(owner, "LOGOFF");
}

}  // namespace

void Die_with_parent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Checked after prctl: a parent that died before that call sends no signal, but the child then
  // has another parent id.
  if (getppid() != parent) _exit(1);
}

pid_t Start_unit_process(const unit_process& u, void (*inside)(bool commands_ok, void* arg),
                         void* arg) {
  namespace fs = std::filesystem;
  // Text still buffered at the fork would be copied into the child and could be written twice.
  fflush(stdout);
  const pid_t self = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  Die_with_parent(self);
  if (u.cpu_limit_s > 0) {
    // With a limit of 10 the soft limit (SIGXCPU) is 10 s and the hard one (SIGKILL) 15 s.
    const rlimit r = {static_cast<rlim_t>(u.cpu_limit_s), static_cast<rlim_t>(u.cpu_limit_s) + 5};
    setrlimit(RLIMIT_CPU, &r);
  }
  std::error_code ec;
  if (!u.files.empty())
    for (const auto& e : fs::directory_iterator(u.files, ec))
      fs::copy_file(e.path(), u.dir + "/" + e.path().filename().string(), ec);
  if (ec || chdir(u.dir.c_str()) != 0) _exit(2);
  setenv("WINQX_CONFIG", u.dir.c_str(), 1);
  setenv("HOME", u.dir.c_str(), 1);
  std::ofstream(u.dir + "/TELVIO.INI") << u.settings;
  // The session output would fill the caller's output.
  if (!freopen((u.dir + "/session.txt").c_str(), "w", stdout)) _exit(2);
  Install_program_links();
  the_run.commands = u.commands;
  the_run.inside = inside;
  the_run.arg = arg;
  // Saved before the hook is replaced; the other way round Commands_inside_logoff would call
  // itself without end.
  the_run.run_text = console_run_text;
  console_run_text = Commands_inside_logoff;
  std::string db = u.dir;
  std::vector<char*> argv = {const_cast<char*>("winqx"), const_cast<char*>("--headless")};
  std::string clock = u.clock, role = u.role;
  if (!clock.empty()) argv.push_back(clock.data());
  argv.push_back(const_cast<char*>("--db"));
  argv.push_back(db.data());
  if (!role.empty()) argv.push_back(role.data());
  argv.push_back(nullptr);
  // The closing null is not counted: with the default clock and no role argv holds 6 entries and
  // argc is 5.
  const int code = Winqx_main(static_cast<int>(argv.size()) - 1, argv.data());
  // _exit does not flush stdio, so the end of session.txt would be lost without this.
  fflush(stdout);
  _exit(code);
}
