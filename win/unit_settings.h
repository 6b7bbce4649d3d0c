// Settings of the unit that live in the program's settings file rather than
// in parameters: the factory password of account 1 and the unit's clock
// offset over the host clock (the unit never sets the host clock, so its
// time survives a restart only through this key).
#pragma once
#include <cstdint>

inline constexpr const char* INI_KEY_CLOCK_OFFSET = "ClockOffset";  // seconds, section "QX Options"

// Before the tasks start: the factory password when the file has one, and in
// the unit role the saved clock offset. A value that cannot be used gets one
// log line and is ignored.
void Read_unit_settings();
// The clock task's hook: keeps the new offset in the settings file.
void Save_clock_offset(int64_t offset_secs);
