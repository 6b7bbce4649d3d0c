// The database's side of the lower services' link tables: the kernel, the
// clock task and the supervisor sit below the database, so it binds the
// parameters they use to its generated constants and installs its read and
// write calls for them when it starts.
#pragma once
#include <cstdint>

// Installs the kernel's and the clock task's parameter access and fills the
// entries of util_link that read parameters (entries already set are kept).
// Checks the bindings first (Db_check_lower_bindings).
void Db_install_links();

// One log line per bound parameter that the dictionary lacks or that has more
// indices than its user passes (at most max_dims); returns how many.
int Db_check_bindings(const char* user, const int32_t* pnums, int count, int max_dims);
// Db_check_bindings over every table the lower services use.
int Db_check_lower_bindings();
