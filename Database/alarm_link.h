// What the database's hooks and start-up call of the alarm core, which sits
// above the database: the alarm core fills these at start-up. Until then (and
// in programs without it) the calls do nothing.
#pragma once
#include <cstdint>

struct alarm_links {
  bool (*check)(int alm, int i1, int i2, int i3, int value);
  int (*cycle_count)(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times);
  void (*report)(int alm, int i1, int i2, int i3, int state);
  void (*clear_log_entry)(int row);  // row 0..99
  void (*clear_log)(int scope);
  void (*acknowledge_row)(int row);  // row 1..100
  void (*startup_hook)();
};
extern alarm_links alarm_link;

inline bool Alarm_link_check(int alm, int i1, int i2, int i3, int value) {
  return alarm_link.check ? alarm_link.check(alm, i1, i2, i3, value) : false;
}
inline int Alarm_link_cycle_count(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times) {
  return alarm_link.cycle_count ? alarm_link.cycle_count(row, count, cursor, times) : 0;
}
inline void Alarm_link_report(int alm, int i1, int i2, int i3, int state) {
  if (alarm_link.report) alarm_link.report(alm, i1, i2, i3, state);
}
inline void Alarm_link_clear_log_entry(int row) {
  if (alarm_link.clear_log_entry) alarm_link.clear_log_entry(row);
}
inline void Alarm_link_clear_log(int scope) {
  if (alarm_link.clear_log) alarm_link.clear_log(scope);
}
inline void Alarm_link_acknowledge_row(int row) {
  if (alarm_link.acknowledge_row) alarm_link.acknowledge_row(row);
}
inline void Alarm_link_startup_hook() {
  if (alarm_link.startup_hook) alarm_link.startup_hook();
}
