// Settings of the unit that live in the program's settings file rather than
// in parameters: the factory password of account 1 and the unit's clock
// offset over the host clock (the unit never sets the host clock, so its
// time survives a restart only through this key).
#pragma once
#include <cstdint>

// Section "QX Options". The unit's local time minus the host's UTC reading, in
// seconds; no key: the unit starts at the host's local time.
inline constexpr const char* INI_KEY_CLOCK_OFFSET_UTC = "ClockOffsetUtc";
// Written by earlier versions: seconds over the host's local time, which the
// host's own daylight-saving rule moves. Read once, converted to the key
// above at the host's offset of that moment, and removed.
inline constexpr const char* INI_KEY_CLOCK_OFFSET = "ClockOffset";

// Before the tasks start (and after the clock is chosen): the factory
// password when the file has one, and in the unit role the saved clock offset.
// A value that cannot be used gets one log line and is ignored.
void Read_unit_settings();
// The clock task's hook: keeps the new offset in the settings file.
void Save_clock_offset(int64_t offset_secs);
