// Hooks of the rooftop controllers and of the air handlers' sensor counts: the
// controller's initialisation words (input and output configuration, mode
// bits, packed schedules of the unit and of its outside damper) follow the
// settings, and sensors come and go with their counts.
#include <cstring>
#include <initializer_list>

#include "Database/engine/bp_addr.h"
#include "Database/engine/structs.h"
#include "Database/hooks/hooks.h"
#include "Database/hooks/hooks_hvac_int.h"
#include "Database/hooks/rtc_si.h"
#include "slib/node_link.h"

namespace {

// Turns rooftop controller settings into the words and packed records the controller is
// initialised with, and allocates or frees sensor points as counts and input choices change. A
// hook finds the air handler from the put's indexes, then updates one bit, one word or one
// schedule record. The unit's schedules and those of its outside damper share the same code: the
// number of the changed setting selects a table of parameter numbers, and the values are read from
// the database and packed. Settings must therefore be stored before their record is packed. The
// data update time is the exception and is sent straight to the controller.
constexpr int32_t M_RTC = 2, M_CT4 = 4, M_CT5 = 5;
constexpr int32_t TYPE_DAY = 10, TYPE_OVERNIGHT = 11;
constexpr int32_t ADJUST_TYPE = 11;  // the set-point adjustment input type
// Marks the one input type mask that belongs in the second mode word instead of the first.
constexpr uint16_t SECOND_WORD_BIT = 0x400;
// Must agree with the array size in Pack_rtc_schedule and with the stored schedule records.
constexpr int SCHED_BYTES = 6;
constexpr int UPDATE_TIME_POINT = 238;  // of the rooftop controller

// Turns hhmm into minutes, so 1330 gives 13 * 60 + 30 = 810.
int32_t Minutes(int32_t hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

// Sets or clears bit mask m of an air handler's 16-bit word.
void Bit(int32_t word, int32_t a, uint32_t m, bool on) {
  // The word is read, changed and written back, so its other bits survive.
  const uint32_t v = static_cast<uint32_t>(Db_getval(word, a));
  Db_putval(static_cast<int32_t>(on ? v | m : v & ~m), word, a);
}

// A sensor input type setting back to its default when it holds type t.
void Type_back(int32_t pnum, int32_t a, int32_t t) {
  // An input that has since been given another type is left alone.
  if (Db_getval(pnum, a) == t) Hvac_put_default(pnum, a);
}

// The settings of one kind of rooftop-controller schedule (the unit's own, or
// its outside damper's) and the packed record they go into.
struct sched_parms {
  // These are parameter numbers, not values; rec is the record the other settings are packed into.
  int32_t count, type, on, off, days, hdays, rec;
};
constexpr sched_parms unit_sched = {rtc_num_of_scheds, rtc_sched_type, rtc_sched_ontime,
                                    rtc_sched_offtime, rtc_sched_days, rtc_sched_hdays,
                                    rtc_init_sched};
constexpr sched_parms damper_sched = {hvdm_num_of_scheds,  hvdm_sched_type, hvdm_sched_on_time,
                                      hvdm_sched_off_time, hvdm_sched_days, hvdm_sched_hdays,
                                      rtc_init_damp_sched};

const sched_parms& Sched_of(int32_t pnum) {
  const sched_parms& d = damper_sched;
  // Any setting not in the damper's table counts as one of the unit's own.
  for (int32_t p : {d.count, d.type, d.on, d.off, d.days, d.hdays})
    if (p == pnum) return damper_sched;
  return unit_sched;
}

// Schedule s of air handler a packed into its record.
int Store_schedule(const sched_parms& p, int32_t a, int32_t s, bool zero) {
  // The buffer starts as zeros, so a schedule given up is stored as an empty record without its
  // settings being read.
  uint8_t rec[SCHED_BYTES] = {};
  if (!zero)
    Pack_rtc_schedule(rec, Db_getval(p.type, a, s), Db_getval(p.on, a, s), Db_getval(p.off, a, s),
                      Db_getval(p.days, a, s), Db_getval(p.hdays, a, s));
  return Db_puta(rec, p.rec, a, s);
}

// One byte of a packed schedule record (4 days, 5 holidays).
void Schedule_byte(int32_t rec_pnum, int32_t a, int32_t s, int byte, int32_t v) {
  // The record is fetched first so that the times and the other day byte stay as stored.
  uint8_t rec[SCHED_BYTES] = {};
  Db_geta(rec, rec_pnum, a, s);
  rec[byte] = static_cast<uint8_t>(v);
  Db_puta(rec, rec_pnum, a, s);
}

// Sensor count of one element per sensor on the unit (no air handler).
void Unit_sensor_count(int32_t map, int32_t o, int32_t n) {
  // At most one of the two loops runs: from 2 to 4 allocates points 3 and 4, from 4 to 2 frees
  // them, and an equal count does nothing.
  for (int32_t k = o + 1; k <= n; ++k) Db_putval(BP_ALLOC, map, k);
  for (int32_t k = n + 1; k <= o; ++k) Db_putval(BP_FREE, map, k);
}

// Indexed by input number less one; the order must follow inputs 1 to 8.
const int32_t init_si_pnums[8] = {
    rtc_init_si1_type_cfg, rtc_init_si2_type_cfg, rtc_init_si3_type_cfg, rtc_init_si4_type_cfg,
    rtc_init_si5_type_cfg, rtc_init_si6_type_cfg, rtc_init_si7_type_cfg, rtc_init_si8_type_cfg};

void Oi_config(int32_t a, int k) {
  // As a 0 or 1 factor, this makes the word 0 for an input not in use. Input 3 in use gives 3, or
  // 4 when its type flag is set.
  const int32_t b = Db_getval(rtc_oi_config, a, k) != 0;
  switch (k) {
    case 1: Db_putval(b, rtc_init_oi_1_config, a); break;
    case 2: Db_putval(2 * b, rtc_init_oi_2_config, a); break;
    case 3:
      Db_putval((Db_getval(rtc_oi_3_type_config, a) ? 4 : 3) * b, rtc_init_oi_3_config, a);
      break;
    case 4:
      Db_putval((Db_getval(rtc_oi_4_type_config, a) ? 6 : 5) * b, rtc_init_oi_4_config, a);
      break;
    default: break;
  }
}

}  // namespace

void Pack_rtc_schedule(uint8_t rec[6], int32_t type, int32_t on, int32_t off, int32_t days,
                       int32_t hdays) {
  int32_t w1 = 0, w2 = 0;
  if (type == TYPE_OVERNIGHT) {
    // Both words hold a time moved up by 1440 minutes, and the first also carries the top bit.
    // Times of 0 and 0 are stored as 1440 | 0x8000 = 34208 and 1440. The offset also keeps a
    // negative time within a day above zero.
    w1 = (Minutes(on) + 1440) | 0x8000;
    w2 = Minutes(off) + 1440;
  } else {
    w1 = Minutes(on);
    // The second word is a length, not an end time: 800 to 1730 gives 480 and 1050 - 480 = 570. An
    // off time of 0 means the end of the day, so 2200 to 0 gives 1440 - 1320 = 120.
    w2 = Minutes(off == 0 ? 2400 : off) - w1;
    // An off time before the on time gives a length of 0 instead of a negative one.
    if (w2 < 0) w2 = 0;
  }
  // The unit's record layout serves the damper's schedules as well, so both records must share it.
  const struct_def* sd = Db_struct_of(rtc_init_sched);
  std::memset(rec, 0, SCHED_BYTES);
  const int32_t v[4] = {w1, w2, days & 0xFF, hdays & 0xFF};
  // A field the layout lacks is skipped, and its bytes keep the zeros set above.
  for (int n = 1; n <= 4; ++n)
    if (const fld_def* f = Db_struct_field(sd, n)) Db_struct_put_int(v[n - 1], rec, f);
}

int Hook_hvac_sensor_count(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH);
  // One hook serves five counts. Zone, return and supply sensors belong to the air handler, while
  // humidity and dewpoint points are shared by the whole unit and ignore its index.
  switch (c->pnum) {
    case hvac_num_zone_sensors: Hvac_count_change(hvac_zone_temp, a, c->old.i, c->val.i); break;
    case hvac_num_retn_sensors:
      Hvac_count_change(hvac_return_air_snsr, a, c->old.i, c->val.i);
      break;
    case hvac_num_supp_sensors:
      Hvac_count_change(hvac_supply_air_snsr, a, c->old.i, c->val.i);
      break;
    case hvac_num_humi_sensors: Unit_sensor_count(glob_inside_humidity, c->old.i, c->val.i); break;
    case hvac_num_dept_sensors: Unit_sensor_count(glob_dewpoint_sensor, c->old.i, c->val.i); break;
    default: break;
  }
  return DB_AOK;
}

int Hook_rtc_target_adjust_input(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH), n = c->val.i;
  // Adjustment comes from the pot (0), input 5 (1) or input 2 (2). Going from 1 to 2 gives input 2
  // the adjustment type and takes it from input 5; the pot point is allocated for 0 alone.
  if (n != 0) Db_putval(BP_FREE, rtc_target_adjust_pot, a);
  if (n == 1) Db_putval(ADJUST_TYPE, rtc_si5_type_cfg, a);
  if (n == 2) Db_putval(ADJUST_TYPE, rtc_si2_type_cfg, a);
  if (n == 0) Db_putval(BP_ALLOC, rtc_target_adjust_pot, a);
  if (n == 0 || n == 1) Type_back(rtc_si2_type_cfg, a, ADJUST_TYPE);
  if (n == 0 || n == 2) Type_back(rtc_si5_type_cfg, a, ADJUST_TYPE);
  return DB_AOK;
}

int Hook_rtc_target_adjust_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH);
  if (c->val.i) {
    // With another input chosen, the pot point is not needed.
    if (Db_getval(rtc_target_adjust_input, a) == 0) Db_putval(BP_ALLOC, rtc_target_adjust_pot, a);
  } else {
    Db_putval(0, rtc_target_adjust_input, a);
    Db_putfval(0.0f, rtc_target_adjust_value, a);
    // The free must follow the change of input, because Hook_rtc_target_adjust_input allocates
    // this point when the input becomes 0.
    Db_putval(BP_FREE, rtc_target_adjust_pot, a);
  }
  return DB_AOK;
}

int Hook_rtc_temp_cntl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t units = Db_getval(hvac_num_of_ahu);
  for (int32_t a = 1; a <= units; ++a) {
    // The setting is one for all air handlers, so each is visited and those under another control
    // method are skipped.
    if (Db_getval(hvac_cntl_mthd, a) != M_RTC) continue;
    if (c->val.i) {
      Db_putval(0, hvcl_num_of_cool_stages, a);
      for (int k = 3; k <= 5; ++k) Db_putval(0, rtc_ro_config, a, k);
      Db_putval(0, hvht_num_of_aux_heat_stages, a);
      for (int k = 6; k <= 8; ++k) Db_putval(0, rtc_ro_config, a, k);
      for (int32_t p : {hvcl_amb_lockout_enable, hvht_aux_amb_lockout, rtc_damper_ctrl_by})
        Db_putval(0, p, a);
    }
    // Done whether the setting is switched on or off.
    Db_putval(0, hvdh_type, a);
  }
  return DB_AOK;
}

int Hook_rtc_si_config(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH);
  const int k = Hook_ix(c, DK_8);
  if (k < 1 || k > 8) return DB_AOK;
  const int32_t v = c->val.i;
  // Input k owns bit k - 1, so input 3 has mask 4.
  Bit(rtc_init_si_config, a, 1u << (k - 1), v != 0);
  const int32_t type = Db_getval(Rtc_si_type_cfg_pnum(k), a);
  // The configured type stays in its own setting while the controller's word goes to 0, so it is
  // there again when the input is switched back on.
  Db_putval(v != 0 ? type : 0, init_si_pnums[k - 1], a);
  // A mask of 0 means the input's type has no mode bit. Otherwise the bit is set for a
  // configuration of 2 and cleared for others.
  const uint16_t m = Rtc_si_type_bit(a, k);
  if (m) Bit(m == SECOND_WORD_BIT ? rtc_init_mode_params2 : rtc_init_mode_params1, a, m, v == 2);
  return DB_AOK;
}

int Hook_rtc_si_type_cfg(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  // The types are eight separate settings, so the input number is found by comparing parameter
  // numbers.
  for (int k = 1; k <= 8; ++k)
    if (Rtc_si_type_cfg_pnum(k) == c->pnum)
      Db_putval(c->val.i, init_si_pnums[k - 1], Hook_ix(c, DK_AH));
  return DB_AOK;
}

int Hook_rtc_oi_config(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH);
  const int k = Hook_ix(c, DK_RTCOI);
  if (k < 1 || k > 4) return DB_AOK;
  Oi_config(a, k);
  // These bits sit above the low byte: input 1 has 256 and input 4 has 2048. Only a value of 2
  // sets one, while Oi_config takes any nonzero value as in use.
  Bit(rtc_init_mode_params1, a, 256u << (k - 1), c->val.i == 2);
  return DB_AOK;
}

int Hook_rtc_oi_type_config(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Oi_config(Hook_ix(c, DK_AH), c->pnum == rtc_oi_3_type_config ? 3 : 4);
  return DB_AOK;
}

int Hook_rtc_value_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const bool ro = c->pnum == rtc_ro_value_type;
  const int k = Hook_ix(c, ro ? DK_RTCRO : DK_RTCOI);
  // An index below 1 would give a negative shift, so nothing is written for it.
  if (k >= 1)
    Bit(ro ? rtc_init_ro_value_type : rtc_init_oi_value_type, Hook_ix(c, DK_AH), 1u << (k - 1),
        c->val.i == (ro ? 14 : 12));
  return DB_AOK;
}

int Hook_rtc_addr(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH);
  const int32_t bp = Db_getval(rtc_addr, a);
  // Stores the way back from the point index to its air handler; without an address there is no
  // element to write.
  if (bp > 0) Db_putval(a, octl_rtc_ah_num, IDX_BPINDEX, bp);
  return DB_AOK;
}

int Hook_rtc_num_of_scheds(put_ctx* c) {
  const int32_t a = Hook_ix(c, DK_AH), o = c->old.i, n = c->val.i;
  const int32_t m = Db_getval(hvac_cntl_mthd, a);
  const sched_parms& p = Sched_of(c->pnum);
  // Under these two methods no schedule record is packed. Holiday flags past the count are cleared
  // instead, each one element further on: a count of 6 clears elements 8 and 9. This happens even
  // when the put changes nothing.
  if (p.count == rtc_num_of_scheds && (m == M_CT4 || m == M_CT5)) {
    for (int32_t i = n + 1; i <= 8; ++i) Db_putval(0, hvac_ct_holiday_enable, a, i + 1);
    return DB_AOK;
  }
  if (!Hook_changed(c)) return DB_AOK;
  // Going from 2 to 4 packs schedules 3 and 4 from their settings and stops at the first that
  // fails to store. Going down writes zero records for those dropped.
  for (int32_t s = o + 1; s <= n; ++s)
    if (const int r = Store_schedule(p, a, s, false)) return r;
  for (int32_t s = n + 1; s <= o; ++s) Store_schedule(p, a, s, true);
  return DB_AOK;
}

int Hook_rtc_sched_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH), s = Hook_ix(c, DK_SCHED);
  const sched_parms& p = Sched_of(c->pnum);
  // The times are reset before packing because Store_schedule reads them back. The whole record is
  // packed anew, as the type also decides what its two time words mean.
  if (c->val.i == TYPE_DAY) {
    Db_putdefault(p.on, a, s);
    Db_putdefault(p.off, a, s);
  } else {
    Db_putval(0, p.on, a, s);
    Db_putval(0, p.off, a, s);
  }
  return Store_schedule(p, a, s, false);
}

int Hook_rtc_sched_time(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  return Store_schedule(Sched_of(c->pnum), Hook_ix(c, DK_AH), Hook_ix(c, DK_SCHED), false);
}

int Hook_rtc_sched_days(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const sched_parms& p = Sched_of(c->pnum);
  // Day masks don't affect the time words, so a single byte is replaced instead of packing the
  // record again.
  Schedule_byte(p.rec, Hook_ix(c, DK_AH), Hook_ix(c, DK_SCHED), c->pnum == p.days ? 4 : 5,
                c->val.i);
  return DB_AOK;
}

int Hook_rtc_adjust_on_humidity(put_ctx* c) {
  // Without humidity adjustment, the offset it left on the set point must not remain.
  if (Hook_changed(c) && c->val.i == 0)
    Db_putfval(0.0f, rtc_dyn_setpoint_offset, Hook_ix(c, DK_AH));
  return DB_AOK;
}

// The controller takes its data update time at once, not with its
// initialisation.
int Hook_rtc_init_data_update_time(put_ctx* c) {
  if (!Hook_changed(c) || !hook_link.send_node_point) return DB_AOK;
  bp_addr n;
  // Nothing is sent unless the controller has a point address with a code from 1 to 199; the put
  // still succeeds.
  if (Db_getbpaddr(&n, rtc_addr, Hook_ix(c, DK_AH)) != DB_AOK || n.bpidx == 0 || n.code < 1 ||
      n.code > 199)
    return DB_AOK;
  hook_link.send_node_point(n.code, PT_RT, UPDATE_TIME_POINT, c->val.i);
  return DB_AOK;
}
