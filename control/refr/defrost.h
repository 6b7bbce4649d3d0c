// Defrost of own circuits: the schedule windows, the termination tests, the
// master hot-gas valve, the fan restart and the case temperature alarms.
#pragma once
#include <cstdint>

// hhmm arithmetic: start + minutes, wrapping past midnight.
int Hhmm_add(int start, int minutes);
// Whether the window from start of the given minutes holds the time hhmm.
bool Hhmm_in_window(int start, int minutes, int hhmm);

uint8_t Defrost_due();
bool Defrost_termination();
bool Defrost_term_all();
bool Defrost_term_any();
bool Defrost_term_average();
bool Defrost_term_each_case();
bool Defrost_term_one_sensor();
void Master_hot_gas_release();
void Fan_delay();
void Case_temp_alarms(bool suppress);
