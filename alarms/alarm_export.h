// Export records of the alarm log for the PC link's request server: one
// record per log row, a short block of lines ended by line feeds.
#pragma once
#include <cstddef>
#include <string>

// Record of the n-th newest log row (n from 1) in language lang, written into
// out (size bytes, terminated). Empty when n is below 1 or above alog_count.
// A record that does not fit is cut after its last whole line. Returns the
// length written.
size_t Format_alarm_export(char* out, size_t size, int n, int lang);

// Parts of a record of log row `row` (0..99) of alarm type t; cfg: its
// zero-based configuration row (65535 none); point: its source point.
void Export_source_lines(std::string& out, int row, int t, int cfg);
void Export_point_lines(std::string& out, int row, int t, int cfg, int point);
void Export_value_lines(std::string& out, int row);
