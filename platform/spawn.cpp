// Program start on posix_spawnp (see spawn.h). Only the children started
// here are reaped, by their ids, so other code's children are left alone.
#include "platform/spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

extern char** environ;

namespace {

constexpr int MAX_CHILDREN = 64;
volatile sig_atomic_t children[MAX_CHILDREN];  // pids still to reap, 0 free
bool handler_installed = false;
struct sigaction previous_action;

// Async-signal-safe: waitpid on known pids only.
void Reap_children() {
  const int saved = errno;
  for (volatile sig_atomic_t& pid : children)
    if (pid > 0 && waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) != 0) pid = 0;
  errno = saved;
}

void On_sigchld(int sig, siginfo_t* info, void* ctx) {
  Reap_children();
  // Another handler that was there before keeps being called.
  if (previous_action.sa_flags & SA_SIGINFO) {
    if (previous_action.sa_sigaction) previous_action.sa_sigaction(sig, info, ctx);
  } else if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(sig);
  }
}

void Install_handler() {
  if (handler_installed) return;
  struct sigaction sa = {};
  sa.sa_sigaction = On_sigchld;
  sa.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGCHLD, &sa, &previous_action);
  handler_installed = true;
}

}  // namespace

int Exec_program(const std::vector<const char*>& argv) {
  if (argv.empty() || !argv[0]) return ENOENT;
  Install_handler();
  std::vector<char*> args;
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);

  // SIGCHLD waits until the child's id is recorded.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigprocmask(SIG_BLOCK, &block, &old);
  Reap_children();
  // A console starts far fewer programs at once than the table holds; past
  // that, nothing is started rather than a child left unreaped.
  volatile sig_atomic_t* slot = nullptr;
  for (volatile sig_atomic_t& s : children)
    if (s == 0) {
      slot = &s;
      break;
    }
  pid_t pid = 0;
  const int err =
      slot ? posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) : EAGAIN;
  if (err == 0) *slot = pid;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return err;
}

int Exec_children_running() {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigprocmask(SIG_BLOCK, &block, &old);
  Reap_children();
  int n = 0;
  for (volatile sig_atomic_t& pid : children)
    if (pid > 0) n++;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return n;
}

std::string Program_dir() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string p(path, static_cast<size_t>(n));
  const size_t slash = p.rfind('/');
  return slash == std::string::npos || slash == 0 ? "" : p.substr(0, slash);
}
