// The texts of history samples and of the unit labels of logged points, as
// the history table, graph and statistics screens show them.
#pragma once
#include <cstddef>
#include <cstdint>

// Invalid-sample codes (values below HIST_CODE_LIMIT are codes).
constexpr int32_t HIST_CODE_LIMIT = -2000000000;
constexpr int32_t HIST_NOT_SAMPLED = -2000000001;
constexpr int32_t HIST_NO_DATA = -2000000002;
constexpr int32_t HIST_OFFLINE = -2000000004;
constexpr int32_t HIST_SUSPENDED = -2000000005;
constexpr int HIST_POINTS = 600;

// The logged point of display slot s (1..5) in the view in use; 0 when the
// slot is empty or names no existing point.
int Hist_slot_point(int s);
// Sample b (1..60) of display slot a (1..5).
void Format_hist_sample(char* out, size_t n, int a, int b);
void Format_hist_invalid(char* out, size_t n, int32_t code);
// A generic-device sample of logged point p: 3 decimals for the kinds that
// carry them, else 1.
void Format_hist_point_value(char* out, size_t n, int p, int32_t v);
void Format_hist_units(char* out, size_t n, int p);
