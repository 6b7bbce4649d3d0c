// Log lines that requests from outside the program cause. While one is
// served (a Log_flood_scope lives), each format's lines count as a flood of
// their own: a line within LOG_FLOOD_QUIET_MS of the last of its format goes
// on with the flood. The first LOG_FLOOD_LINES lines of a flood are written,
// then one line says that more go unsaid until they stop; the first line of
// the next flood of that format is preceded by how many went unsaid. So a
// sender that repeats a request cannot grow the log without bound, and the
// first lines of each kind still say what happened.
#pragma once
#include <cstdint>

constexpr int LOG_FLOOD_LINES = 20;
constexpr uint32_t LOG_FLOOD_QUIET_MS = 60000;

class Log_flood_scope {
 public:
  Log_flood_scope();
  ~Log_flood_scope();
  Log_flood_scope(const Log_flood_scope&) = delete;
  Log_flood_scope& operator=(const Log_flood_scope&) = delete;
};

// Forgets every flood (tests).
void Log_flood_reset();
