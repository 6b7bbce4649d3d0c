// What the status line shows in place of the date (the settings file's
// WatchOption) and the parameter it watches; the host reads and writes them
// with its settings.
#pragma once
#include <cstdint>

extern int32_t alt_watch_option;
extern int32_t alt_watch_pnum;
extern int32_t alt_watch_dim[3];
