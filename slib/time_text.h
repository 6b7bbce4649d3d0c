#pragma once
// The short time and date of log lines (the alarm log, the modem and serial
// logs): "hh:mmAM" / "hh:mmPM" in the 12-hour style 0, "hh:mm  " otherwise;
// "mm/dd/yy" in date styles 0 and 1, "dd/mm/yy" otherwise.
#include <cstddef>

#include "slib/datetime.h"

void Log_time_text(char* out, size_t n, const date_time* dt, int time_style);
void Log_date_text(char* out, size_t n, const date_time* dt, int date_style);
