// A whole unit (or remote window) in a child process, headless, as the
// program runs it, with work of the caller's own inside its console: the
// suite's panel walk and the benchmarks that need a running unit.
#pragma once
#include <sys/types.h>

#include <string>

struct unit_process {
  std::string dir;       // settings and database directory (existing)
  std::string commands;  // console commands run first
  std::string files;     // a folder whose files the unit finds in dir ("" none)
  // The clock option ("--virtual-clock", "--virtual-clock=START"; "" the
  // real clock) and the role token ("" the unit, "JX.0.0.E" ...).
  std::string clock = "--virtual-clock";
  std::string role;
  std::string settings = "[Zud AD]\nWatchOption=-3\n";  // dir/TELVIO.INI
  int cpu_limit_s = 0;  // processor time the program may use (0: no limit)
};

// In a child just forked from parent: the child is killed when the parent
// ends (a test killed for its time leaves no processes behind), at once when
// the parent has already gone.
void Die_with_parent(pid_t parent);

// Starts the program in a child process in u.dir: its console runs
// u.commands, calls inside(commands_ok, arg) and logs off; the child ends
// with the program, its exit code the program's, and with the caller. Its
// session output goes to dir/session.txt. The child's pid, -1 when none.
pid_t Start_unit_process(const unit_process& u, void (*inside)(bool commands_ok, void* arg),
                         void* arg);
