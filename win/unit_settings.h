// Settings of the unit that live in the program's settings file rather than
// in parameters: the factory password of account 1.
#pragma once
#include <cstdint>

// Before the tasks start: the factory password when the file has one. A
// value that cannot be used gets one log line and is ignored.
void Read_unit_settings();
