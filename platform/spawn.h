// Starting another program without waiting for it. The program is found on
// the executable path when its name has no directory; it runs without a
// shell, with the arguments as given. Finished children are reaped as they
// end, so none is left behind as a zombie.
#pragma once
#include <string>
#include <vector>

// argv[0] is the program. 0 when it started, else the system's error number.
int Exec_program(const std::vector<const char*>& argv);
// Children started here that have not ended yet (reaping the ended ones).
int Exec_children_running();
// The folder of this program's own executable, "" when it cannot be told.
std::string Program_dir();
