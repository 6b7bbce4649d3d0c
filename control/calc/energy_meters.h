// Energy meters: pulse and kW inputs turned into samples of watt-hours, the
// demand over a sliding window, totals, hourly and daily kWh, peaks and the
// ring of daily peak rows; the demand meter's kW goes to the demand-limit task.
#pragma once
#include <cstdint>

constexpr int EMON_HIST_ROWS = 128;

// One pass over meters 1..80 (from the boolean-logic task's main group).
void Energy_meters();
// Records a reading of meter m in the daily peak history: kind 0 kW x 10,
// kind 1 kWh x 10.
void Emon_peak_history(int m, int kind, uint32_t value);
// Frees every history row of meter m.
void Emon_forget_meter(int m);
// Tests: the working memory as at program start.
void Energy_meters_reset();
