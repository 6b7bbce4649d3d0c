// What the status line shows in place of the date (the settings file's
// WatchOption) and the parameter it watches; the host reads and writes them
// with its settings.
#pragma once
#include <cstdint>

// Index contexts of the browsers: one 1-based index per dimension kind, the
// database's kinds and then the viewer's own (219..231); entry 0 is the byte
// of a structured element.
constexpr int BROWSE_DIM_ENTRIES = 233;
