// The lines of the lighting zone status screen: the schedule running now or
// last and the one running next.
#pragma once
#include <cstddef>
#include <cstdint>

enum { SCHED_PREVIOUS = 0, SCHED_CURRENT = 2, SCHED_NEXT = 3 };
enum { SCHED_REQ_NOW = 1, SCHED_REQ_NEXT = 3 };

// The line of schedule i (1..) from minute on to minute off of today (times
// before or after today get a mark); nothing for i below 1.
void Format_sched_line(char* out, size_t n, int label, int i, int32_t on, int32_t off);
// For lighting zone z: request 1 the running (or last) schedule, 3 the next.
void Format_light_schedule_status(char* out, size_t n, int z, int request);
