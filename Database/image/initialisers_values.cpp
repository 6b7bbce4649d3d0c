// Initialisers of settings tables and of records of values received from
// field controllers (0x7FFF marks a value not received yet).
#include "Database/image/init_helpers.h"
#include "Database/image/initialisers.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

namespace {

constexpr int16_t NO_VALUE = 0x7FFF;

// Entry k (1-based) of a table, or the value on entry outside it.
template <int N>
void by_index(put_ctx* c, int pos, const int32_t (&table)[N]) {
  const int32_t k = Init_ix(c, pos);
  if (k >= 1 && k <= N) c->val.i = table[k - 1];
}

void no_values(put_ctx* c, int first, int count) {
  for (int i = 0; i < count; ++i) Init_s16(c, first + 2 * i, NO_VALUE);
}

}  // namespace

// Suction accumulator steps by sensor kind.
int Init_refr_accum_small_adj(put_ctx* c) {
  static const int32_t t[10] = {1, 1, 1, 1, 1, 1, 2, 3, 4, 6};
  by_index(c, 0, t);
  return 0;
}
int Init_refr_accum_medium_diff(put_ctx* c) {
  static const int32_t t[10] = {7, 6, 5, 5, 5, 4, 4, 3, 2, 2};
  by_index(c, 0, t);
  return 0;
}
int Init_refr_accum_medium_adj(put_ctx* c) {
  static const int32_t t[10] = {2, 2, 2, 2, 3, 3, 4, 4, 6, 9};
  by_index(c, 0, t);
  return 0;
}
int Init_refr_accum_large_diff(put_ctx* c) {
  static const int32_t t[10] = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3};
  by_index(c, 0, t);
  return 0;
}
int Init_refr_accum_large_adj(put_ctx* c) {
  static const int32_t t[10] = {3, 3, 3, 4, 4, 6, 6, 6, 9, 12};
  by_index(c, 0, t);
  return 0;
}

int Init_refr_suct_dewpt(put_ctx* c) {
  no_values(c, 0, 6);
  return 0;
}

int Init_rfsg_edited_name(put_ctx* c) {
  Init_text(c, Get_phrase(3243));
  return 0;
}

int Init_rfcd_split_name(put_ctx* c) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %d", Get_phrase(1775), Init_ix(c, 1));
  Init_text(c, text);
  return 0;
}

// Condenser stage set points, tenths of a degree.
int Init_hvcd_stage_sp(put_ctx* c) {
  static const int32_t t[4] = {600, 750, 900, 940};
  by_index(c, 1, t);
  return 0;
}

// Thermostat set points by control system, tenths of a degree.
int Init_hvac_ct_occupied_setpoint(put_ctx* c) {
  static const int32_t t[5] = {700, 770, 580, 740, 700};
  by_index(c, 1, t);
  return 0;
}
int Init_hvac_ct_unoccupied_setpoint(put_ctx* c) {
  static const int32_t t[5] = {680, 800, 600, 710, 680};
  by_index(c, 1, t);
  return 0;
}
int Init_hvac_ct_lockout_setpoint(put_ctx* c) {
  static const int32_t t[5] = {800, 700, 970, 900, 800};
  by_index(c, 1, t);
  return 0;
}

int Init_hvac_ct_nvotemps(put_ctx* c) {
  no_values(c, 0, 5);
  Init_fill(c, 10, 11, 0);
  no_values(c, 12, 3);
  Init_fill(c, 18, 18, 0);
  return 0;
}

int Init_hvac_ct_nvochanvals(put_ctx* c) {
  no_values(c, 0, 15);
  Init_fill(c, 30, 30, 0);
  return 0;
}

int Init_lite_cutler_breaker_timing(put_ctx* c) {
  static const uint8_t t[6] = {0x00, 0x03, 0xE8, 0x19, 0x19, 0x3C};
  for (int i = 0; i < 6 && i < Init_esize(c); ++i) Init_buf(c)[i] = t[i];
  return 0;
}

// The high nibble of byte 20 tells the controller who writes it.
int Init_octl_rtc_current_value(put_ctx* c) {
  if (Init_esize(c) <= 20) return 0;
  uint8_t& b = Init_buf(c)[20];
  b = static_cast<uint8_t>((b & 0x0F) | (unit_type == QX ? 0x40 : 0xD0));
  return 0;
}

int Init_octl_dc_status(put_ctx* c) {
  no_values(c, 0, 6);
  for (int off = 12; off <= 16; off += 2) Init_s16(c, off, 0);
  Init_fill(c, 18, 26, 0);
  Init_fill(c, 27, 29, 127);
  return 0;
}

int Init_octl_dc_system_temps(put_ctx* c) {
  no_values(c, 0, 11);
  Init_fill(c, 22, 23, 127);
  return 0;
}

int Init_octl_dc_input_val1(put_ctx* c) {
  no_values(c, 0, 6);
  Init_fill(c, 16, 23, 0);
  return 0;
}

int Init_octl_dc_input_val2(put_ctx* c) {
  no_values(c, 0, 8);
  Init_fill(c, 16, 21, 2);
  return 0;
}

int Init_octl_dc_status_out(put_ctx* c) {
  Init_fill(c, 0, 1, 0);
  Init_s16(c, 2, NO_VALUE);
  Init_s16(c, 4, NO_VALUE);
  Init_fill(c, 6, 6, 0);
  Init_fill(c, 7, 7, 1);
  Init_fill(c, 8, 13, 0);
  return 0;
}

int Init_octl_dm_update_value(put_ctx* c) {
  Init_fill(c, 0, 0, 255);
  no_values(c, 2, 3);
  Init_fill(c, 8, 21, 0);
  return 0;
}

// Bytes 31 and 45..52 keep the fill.
int Init_octl_dm_current_value(put_ctx* c) {
  Init_fill(c, 0, 30, 0);
  Init_fill(c, 32, 44, 0);
  return 0;
}

// The default formula: "recalculate", end, "recalculate".
int Init_cal_formula_line(put_ctx* c) {
  const int32_t line = Init_ix(c, 1);
  if (line == 1 || line == 3) Init_buf(c)[0] = 63;
  else if (line == 2) Init_buf(c)[0] = 140;
  return 0;
}
