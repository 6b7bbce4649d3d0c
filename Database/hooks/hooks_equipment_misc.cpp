// Hooks of the leak detectors, the rail heaters, the multi-purpose points,
// the value conversions and the manual overrides: points exist while their
// settings ask for them, new entries get their default names and settings.
#include <cstdio>
#include <initializer_list>

#include "Database/engine/db_runtime.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/hooks/hooks.h"
#include "Database/vkind_ids.h"

namespace {

constexpr int32_t DETECTORS = 16, ZONES_PER_DETECTOR = 16, OVERRIDES = 16;
constexpr int32_t LEAK_HGM = 1, LEAK_IR = 2;
constexpr int32_t IR_SCALE = 3000;
constexpr int PH_LEAK = 3161, PH_ZONE = 3652, PH_OVERRIDE = 2484;
// The display unit settings and the units of a conversion use the same codes, so
// Hook_mis_conv_dbunits can compare both with these.
constexpr int32_t UNIT_PSI = 1, UNIT_BAR = 2, UNIT_F = 3, UNIT_C = 4;

// "<phrase cut to 13> <n>".
void Numbered_name(int32_t pnum, int ph, int32_t n, int32_t i1, int32_t i2 = 1) {
  char name[32];
  // Thirteen characters, a space and the longest int of eleven characters need 26 bytes with the
  // terminator, so the name fits the buffer.
  std::snprintf(name, sizeof name, "%.13s %d", Hook_phrase(ph, 0), static_cast<int>(n));
  Db_puts(name, pnum, i1, i2);
}

// Elements of a one-index map between the old and the new count.
void Count_change(int32_t map, int32_t o, int32_t n, int32_t bound) {
  // At most one of the two loops runs. From 2 to 5 the first allocates 3, 4 and 5; from 5 to 2 the
  // second frees the same three. The bound keeps an oversized count inside the map.
  for (int32_t k = o + 1; k <= n && k <= bound; ++k) Db_putval(BP_ALLOC, map, k);
  for (int32_t k = n + 1; k <= o && k <= bound; ++k) Db_putval(BP_FREE, map, k);
}

}  // namespace

// ---- Leak detectors -----------------------------------------------------------

int Hook_glob_leak_number_of_detectors(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t o = c->old.i, n = c->val.i;
  for (int32_t d = o + 1; d <= n && d <= DETECTORS; ++d) {
    Numbered_name(glob_leak_name, PH_LEAK, d, d);
    // Zone numbers start again at 1 for each detector, and all sixteen zones are named whether or
    // not they are monitored.
    for (int32_t z = 1; z <= ZONES_PER_DETECTOR; ++z)
      Numbered_name(glob_zone_name, PH_ZONE, z, d, z);
    Db_putval(BP_ALLOC, glob_leak_detect, d);
  }
  for (int32_t d = n + 1; d <= o && d <= DETECTORS; ++d) {
    Db_putdefault(glob_leak_refrig_type, d);
    if (Db_getval(glob_leak_type, d) == LEAK_HGM) {
      // The two yoko points are not freed here: that is the work of Hook_glob_leak_type, which
      // goes by the old type when the type changes.
      for (int32_t p : {glob_leak_type, glob_leak_scale, glob_leak_system_error})
        Db_putdefault(p, d);
      for (int32_t z = 1; z <= ZONES_PER_DETECTOR; ++z) Db_putdefault(glob_leak_monitor_zone, d, z);
    } else {
      // A detector of another type loses its point but keeps its type, scale and zone settings.
      Db_putval(BP_FREE, glob_leak_detect, d);
    }
  }
  return DB_AOK;
}

int Hook_glob_leak_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t d = Hook_ix(c, DK_LEAK);
  // The old type's points are freed before the new type's are allocated. In the reverse order, a
  // change between two types that both use glob_leak_detect would free the point just allocated.
  if (c->old.i == LEAK_HGM) {
    Db_putval(BP_FREE, glob_leak_yoko_zone, d);
    Db_putval(BP_FREE, glob_leak_yoko_ppm, d);
  } else {
    Db_putval(BP_FREE, glob_leak_detect, d);
  }
  // A detector above the configured count gets no new points; only the freeing above applies to
  // it.
  if (d > Db_getval(glob_leak_number_of_detectors)) return DB_AOK;
  switch (c->val.i) {
    case LEAK_HGM:
      // This type works without the alarm relay and shunt relays; putting their settings to 0 lets
      // the hooks of those settings free the points.
      Db_putval(0, glob_leak_alarm_relay_enable, d);
      Db_putval(0, glob_leak_num_of_shunt_relay, d);
      Db_putval(BP_ALLOC, glob_leak_yoko_zone, d);
      Db_putval(BP_ALLOC, glob_leak_yoko_ppm, d);
      break;
    case LEAK_IR:
      Db_putval(IR_SCALE, glob_leak_scale, d);
      Db_putval(BP_ALLOC, glob_leak_detect, d);
      break;
    // Other types use the same point as LEAK_IR, but their scale is left as it is.
    default: Db_putval(BP_ALLOC, glob_leak_detect, d); break;
  }
  return DB_AOK;
}

// A setting that switches one point of its element on or off.
int Hook_point_switch(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  int32_t map = 0;
  switch (c->pnum) {
    case glob_leak_system_error: map = glob_leak_sys_error; break;
    case glob_leak_alarm_relay_enable: map = glob_leak_alarm_relay; break;
    case glob_oab_enable_oi_needed: map = glob_oab_enable_oi; break;
    default: return DB_AOK;
  }
  // The point lies at the same indexes as the setting, and the result of its put becomes the
  // result of this hook.
  return Hook_put_ctx(c, map, c->val.i ? BP_ALLOC : BP_FREE);
}

int Hook_glob_leak_num_of_shunt_relay(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t d = Hook_ix(c, DK_LEAK);
  // A detector has at most two shunt relays, so a larger count still touches only relays 1 and 2.
  for (int32_t k = c->old.i + 1; k <= c->val.i && k <= 2; ++k)
    Db_putval(BP_ALLOC, glob_leak_shunt_relay, d, k);
  for (int32_t k = c->val.i + 1; k <= c->old.i && k <= 2; ++k)
    Db_putval(BP_FREE, glob_leak_shunt_relay, d, k);
  return DB_AOK;
}

// Every store: the zone's reading is logged while it is monitored.
int Hook_glob_leak_monitor_zone(put_ctx* c) {
  int32_t dims[NUM_DIM_KINDS] = {};
  dims[DK_LEAK] = Hook_ix(c, DK_LEAK);
  dims[DK_ZONE] = Hook_ix(c, DK_ZONE);
  Hook_odp(dims, glob_leak_zone_ppm, c->val.i != 0);
  return DB_AOK;
}

// ---- Rail heat ------------------------------------------------------------------

int Hook_rail_relay_count(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t o = c->old.i, n = c->val.i;
  // Without relays the three inputs are freed whatever the method. The first relay brings in
  // method 1, for which Hook_rail_dewpoint_method allocates humidity and temperature.
  if (n == 0)
    for (int32_t p : {rail_dewpoint, rail_humidity, rail_temperature}) Db_putval(BP_FREE, p);
  else if (o == 0) Db_forceval(1, rail_dewpoint_method);
  for (int32_t r = o + 1; r <= n && r <= DIM_RAIL; ++r) {
    if (r == 1) {
      Db_putfval(45.0f, rail_dew_spoint, 1);
      Db_putval(0, rail_duty_cycle, 1);
      Db_putfval(25.0f, rail_dew_spoint2, 1);
      Db_putval(100, rail_duty_cycle2, 1);
    } else {
      // Each further heater copies the one before it, so the loop must run upwards: going from 0
      // to 3, heater 2 takes the values just written to heater 1, and heater 3 those of heater 2.
      for (int32_t p : {rail_dew_spoint, rail_duty_cycle, rail_dew_spoint2, rail_duty_cycle2})
        Db_putfval(Db_getfval(p, r - 1), p, r);
    }
  }
  Count_change(rail_heat_relay, o, n, DIM_RAIL);
  return DB_AOK;
}

int Hook_rail_dewpoint_method(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  // Method 1 works from humidity and temperature, method 2 from a dewpoint input, so the points of
  // the other method are freed. Any other value changes no point.
  if (c->val.i == 1) {
    Db_putval(BP_FREE, rail_dewpoint);
    Db_putval(BP_ALLOC, rail_humidity);
    Db_putval(BP_ALLOC, rail_temperature);
  } else if (c->val.i == 2) {
    Db_putval(BP_ALLOC, rail_dewpoint);
    Db_putval(BP_FREE, rail_humidity);
    Db_putval(BP_FREE, rail_temperature);
  }
  return DB_AOK;
}

// ---- Multi-purpose points -------------------------------------------------------

int Hook_mis_point_count(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t o = c->old.i, n = c->val.i;
  switch (c->pnum) {
    case mis_oi_count: Count_change(mis_oi, o, n, 64); break;
    case mis_si_count: Count_change(mis_si, o, n, 64); break;
    case mis_ro_count:
      Count_change(mis_ro, o, n, 64);
      // Runs from the smaller count plus one to the larger, so entries are cleared both when added
      // and when removed: 2 to 5 and 5 to 2 both clear 3, 4 and 5.
      for (int32_t e = (o < n ? o : n) + 1; e <= (o < n ? n : o) && e <= 64; ++e)
        for (int32_t p : {mis_ro_oi_control_point, mis_ro_predelay, mis_ro_postdelay,
                          mis_ro_min_offtime, mis_ro_min_ontime, mis_ro_end_of_delay})
          Db_putval(0, p, e);
      break;
    case mis_vo_count:
      Count_change(mis_vo, o, n, 48);
      for (int32_t e = (o < n ? o : n) + 1; e <= (o < n ? n : o) && e <= 48; ++e)
        for (int32_t p : {mis_vo_si_control_point, mis_vo_si_lo_limit, mis_vo_si_hi_limit,
                          mis_vo_digi_override_ntype, mis_vo_digi_override_point,
                          mis_vo_digi_override_vdc, mis_vo_digi_override_state})
          Db_putdefault(p, e);
      break;
    default: break;
  }
  return DB_AOK;
}

int Hook_mis_control_point(put_ctx* c) {
  if (Hook_changed(c)) Db_rebuild_io_tables();
  return DB_AOK;
}

int Hook_mis_vo_digi_override_ntype(put_ctx* c) {
  // The point number was chosen for the former node type and would mean a different point under
  // the new one.
  if (Hook_changed(c)) Db_putval(0, mis_vo_digi_override_point, Hook_ix(c, DK_MISVO));
  return DB_AOK;
}

int Hook_mis_conv_count(put_ctx* c) {
  if (!Hook_changed(c) || c->val.i <= c->old.i) return DB_AOK;
  // Starting from 0, all ten names are reset whatever the new count; going from 3 to 5 resets only
  // 4 and 5. A lower count resets none.
  const int32_t first = c->old.i == 0 ? 1 : c->old.i + 1;
  const int32_t last = c->old.i == 0 ? 10 : c->val.i;
  for (int32_t k = first; k <= last && k <= 10; ++k) Db_putdefault(mis_conv_name, k);
  return DB_AOK;
}

int Hook_mis_conv_dbunits(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t u = c->val.i, o = c->old.i;
  // The refusal comes before the limits are touched, so they keep their values.
  if (u == UNIT_BAR || u == UNIT_C) return Hook_refuse(c, "database units: psi and F only");
  // When psi and F are also the display units, the displayed and stored numbers agree and the
  // limits need no conversion.
  if (Db_getval(syst_mmiunits_pres) == UNIT_PSI && Db_getval(syst_mmiunits_temp) == UNIT_F)
    return DB_AOK;
  const int32_t k = Hook_ix(c, DK_SICNV);
  auto Kind = [](int32_t unit) {
    return unit == UNIT_PSI ? VK_F2PSI : unit == UNIT_F ? VK_F2DEGF : 0;
  };
  for (int32_t p : {mis_conv_min_value, mis_conv_max_value}) {
    float v = Db_getfval(p, k);
    // The limit is turned into the number displayed under the old unit, then read back under the
    // new one, so the user keeps seeing the same number. With bar and C displayed, 100 psi shows
    // as about 6.9, which is stored as about 44.4 F. A unit without a kind skips its step.
    if (Kind(o)) v = Units_to_display(v, Kind(o));
    if (Kind(u)) v = Units_from_display(v, Kind(u));
    Db_putfval(v, p, k);
  }
  return DB_AOK;
}

int Hook_mis_ucs_point_type(put_ctx* c) {
  if (Hook_changed(c)) Db_putval(0, mis_ucs_bp_index, Hook_ix(c, DK_15));
  return DB_AOK;
}

// ---- Manual overrides -----------------------------------------------------------

int Hook_movr_number_of_overrides(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  // Only added overrides get a default name; removing one frees its point and leaves its name.
  for (int32_t o = c->old.i + 1; o <= c->val.i && o <= OVERRIDES; ++o)
    Numbered_name(movr_name, PH_OVERRIDE, o, o);
  Count_change(movr_oi_index, c->old.i, c->val.i, OVERRIDES);
  return DB_AOK;
}

int Hook_movr_all_enable(put_ctx* c) {
  // Only the value 1 acts: switching the setting off again leaves the selections in place.
  if (!Hook_changed(c) || c->val.i != 1) return DB_AOK;
  const int32_t o = Hook_ix(c, DK_MOVR);
  const bool zones = c->pnum == movr_all_zones_enable;
  // The count is read once, at this put, so zones or units configured later are not selected by
  // it.
  const int32_t n = Db_getval(zones ? lite_num_of_zones : hvac_num_of_ahu);
  for (int32_t k = 1; k <= n; ++k)
    Db_putval(1, zones ? movr_zones_selected : movr_units_selected, o, k);
  return DB_AOK;
}
