// The texts of history samples and of the unit labels of logged points.
#include "Mmi/get/history_text.h"

#include <cmath>
#include <cstdio>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/parm_def.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Database/vkind_ids.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "devices/device_slot.h"
#include "history/hist_task.h"
#include "slib/phrase.h"

namespace {

constexpr int VK_ONOFF = 2;

struct ldp_args {
  uint8_t b[3];
};
// The struct starts zeroed, so an index byte that the read leaves unwritten is 0 and matches no
// real board point in Map_holds.
ldp_args Args(int p) {
  ldp_args a{};
  Db_geta(a.b, hist_ldp_param_args, p);
  return a;
}
// A creation time of 0 marks an unused entry. The range test comes first, so a bad number is never
// used as a database index.
bool Point_exists(int p) {
  return p >= 1 && p <= HIST_POINTS && Db_getval(hist_ldp_create_time, p) != 0;
}
const char* Units_text(int code) { return Get_list_phrase(LIS_UNITS, code); }

// The case status words: the highest set bit of bits 0..5 names the state.
const char* Case_state_text(int32_t v, const char* none) {
  static const int bits[6] = {FPH_Refrg, FPH_Dfrst, FPH_DrpDn, FPH_FnDly, FPH_CsCln, FPH_CsOff};
  // The loop runs upward and each set bit overwrites the text before it, which is how the highest
  // one wins: v = 5 has bits 0 and 2 and ends as FPH_DrpDn. With none of the six bits set, the
  // caller's fallback comes back unchanged, null included.
  const char* t = none;
  for (int k = 0; k < 6; k++)
    if (v & (1 << k)) t = Get_phrase(bits[k]);
  return t;
}

// Whether map parameter pnum (one dimension of board points) holds bp.
bool Map_holds(int32_t pnum, int bp) {
  const int32_t pidx = Db_pidx(pnum);
  // Empty map entries hold 0, so a board point of 0 has to be refused here or it would match the
  // first unused entry.
  if (pidx < 0 || bp == 0) return false;
  const int32_t bound = dim_defs[parm_defs[pidx].dims[0]].bound;
  for (int32_t i = 1; i <= bound; i++)
    if (Db_getval(pnum, i) == bp) return true;
  return false;
}

// An on/off sample, a list value's text ("Error" outside its list) or a
// plain number.
void Byte_sample(char* out, size_t n, int32_t v, int kind, int32_t pnum) {
  if (kind == VK_ONOFF)
    return (void)snprintf(out, n, "%s", Get_phrase(v != 0 ? FPH_On_2401 : FPH_Off_2346));
  if (kind == VK_BLIST || kind == VK_BLISTS) {
    // Phrase id 0 means the value has no entry in the list, and the error phrase takes its place.
    const int phrase = Get_list_phrase_id(Db_list_id(pnum, 1), v);
    return (void)snprintf(out, n, "%s", Get_phrase(phrase ? phrase : FPH_Error_1210));
  }
  snprintf(out, n, "%5d", v);
}

// Leak detectors and the miscellaneous sensors of kind 20 log whole numbers
// in tenths.
bool Whole_tenths(int p, int32_t pnum, int kind, const ldp_args& a) {
  if (pnum != anlg_current_value || Db_getval(hist_ldp_node_type, p) != 2) return false;
  return Map_holds(glob_leak_detect, a.b[0]) || (kind == 20 && Map_holds(mis_si, a.b[0]));
}

// A rooftop unit's CO2 reading, when its air handler's damper runs on CO2.
bool Whole_co2(int32_t pnum, const ldp_args& a) {
  if (pnum != octl_rtc_current_value || a.b[1] != 10) return false;
  // The damper settings are kept per air handler, so the board point is first turned into its air
  // handler number.
  const int32_t ah = Db_getval(octl_rtc_ah_num, IDX_BPINDEX, a.b[0]);
  return Db_getval(hvdm_damper_enabled, ah) != 0 &&
         (Db_getval(hvdm_cntl_mthd, ah) == 3 || Db_getval(hvdm_co2_override, ah) != 0);
}

// A generic device's value in tenths: an energy meter's with its own
// decimals, any other converted to the display unit of its kind.
void Generic_tenths(char* out, size_t n, int p, int32_t v, int kind, const ldp_args& a) {
  // The stored slot number counts from 1 while device_slots counts from 0. A number outside the
  // table skips the meter case and takes the plain conversion below.
  const int slot = Db_getval(octl_generic_file_idx, IDX_BPINDEX, a.b[0]);
  if (slot >= 1 && slot <= DEV_SLOTS && device_slots[slot - 1].category == 16)
    return Format_hist_point_value(out, n, p, v);
  double x = v / 10.0;
  // Kind 18 is an absolute temperature and loses the 32 degree offset, while kind 19 is a
  // difference and is only scaled. In °C, a kind 18 value of 725 becomes 72.5 and prints 22.5; a
  // kind 19 value of 90 becomes 9.0 and prints 5.0.
  if (kind == 18 && Db_getval(syst_mmiunits_temp) == UNIT_DEGC) x = (x - 32) * 5 / 9;
  else if (kind == 17 && Db_getval(syst_mmiunits_pres) == UNIT_BAR) x = x / 14.5;
  else if (kind == 19 && Db_getval(syst_mmiunits_temp) == UNIT_DEGC) x = x * 5 / 9;
  snprintf(out, n, "%5.1f", x);
}

}  // namespace

int Hist_slot_point(int s) {
  if (s < 1 || s > 5) return 0;
  // The second index is the view, numbered from 1, while the setting counts from 0. A slot may
  // still name a point that has since been removed, hence the existence test on the result.
  const int p = Db_getval(hist_disp_dp, s, Db_getval(hist_disp_auto_view) + 1);
  return Point_exists(p) ? p : 0;
}

void Format_hist_invalid(char* out, size_t n, int32_t code) {
  switch (code) {
    case HIST_SUSPENDED: snprintf(out, n, " %.5s", Get_phrase(FPH_Susp)); break;
    case HIST_OFFLINE: snprintf(out, n, " %s", Get_phrase(FPH_OffLn)); break;
    case -2000000003: snprintf(out, n, " *****"); break;
    case HIST_NOT_SAMPLED: snprintf(out, n, "%s", ""); break;
    // HIST_NO_DATA has no case of its own and lands here with any unlisted code.
    default: snprintf(out, n, " -----"); break;
  }
}

void Format_hist_point_value(char* out, size_t n, int p, int32_t v) {
  const ldp_args a = Args(p);
  // The last two index bytes form a number counted from 1, high byte first. Bytes 0 and 7 give k =
  // 6, so a sample of 1234 prints 1.234; with bytes 0 and 11 it prints 123.4.
  const int k = a.b[1] * 256 + a.b[2] - 1;
  if (k >= 6 && k <= 9) snprintf(out, n, "%5.3f", v / 1000.0);
  else snprintf(out, n, "%5.1f", v / 10.0);
}

void Format_hist_sample(char* out, size_t n, int a, int b) {
  const int p = Hist_slot_point(a);
  if (p == 0 || b < 1 || b > 60) return (void)snprintf(out, n, " -----");
  const int32_t v = Db_getval(hist_disp_sample_buf, a, b);
  // Codes must be caught before any scaling, or they would print as huge negative readings.
  if (v < HIST_CODE_LIMIT) return Format_hist_invalid(out, n, v);
  const int dtype = Db_getval(hist_ldp_data_type, p);
  const int kind = Db_getval(hist_ldp_param_type, p);
  const int32_t pnum = Db_getval(hist_ldp_param_num, p);
  const ldp_args args = Args(p);
  switch (dtype) {
    case 0: Byte_sample(out, n, v, kind, pnum); break;
    case 2:
      // These two exceptions print whole numbers; a sample they do not claim falls through to the
      // one-decimal formats of type 15. Whole_tenths divides by 10, so 250 prints as 25, but a CO2
      // sample is printed undivided.
      if (Whole_tenths(p, pnum, kind, args)) {
        snprintf(out, n, "%5d", static_cast<int>(v / 10));
        break;
      }
      if (Whole_co2(pnum, args)) {
        snprintf(out, n, "%5d", static_cast<int>(v));
        break;
      }
      [[fallthrough]];
    case 15:
      if (pnum == octl_generic_value) Generic_tenths(out, n, p, v, kind, args);
      else if (pnum == emon_wnp_pfavg) snprintf(out, n, "%5.3f", Hist_disp_value(v, p) / 100.0);
      else snprintf(out, n, "%5.1f", Hist_disp_value(v, p));
      break;
    default:
      if (pnum == octl_generic_value) {
        // The whole number is scaled to tenths for the conversion and rounded back afterwards: 72
        // goes in as 720, and a result of 222 prints as 22.
        const int32_t t = Units_to_display_int(v * 10, kind);
        snprintf(out, n, "%5d", static_cast<int>(std::lround(t / 10.0)));
      } else {
        snprintf(out, n, "%5d", v);
      }
      break;
  }
  // State words replace the number already written to out. For the first parameter a sample
  // without state bits keeps its number, for the second it reads as offline.
  const char* state = nullptr;
  if (pnum == octl_zmx_current_value && args.b[1] == 1) state = Case_state_text(v, nullptr);
  else if (pnum == octl_dm_current_value && args.b[1] == 7)
    state = Case_state_text(v, Get_phrase(FPH_OffLn));
  if (state) snprintf(out, n, "%s", state);
}

void Format_hist_units(char* out, size_t n, int p) {
  out[0] = '\0';
  if (!Point_exists(p)) return;
  const int node = Db_getval(hist_ldp_node_type, p);
  const int kind = Db_getval(hist_ldp_param_type, p);
  const int32_t pnum = Db_getval(hist_ldp_param_num, p);
  const ldp_args a = Args(p);
  // The unit chosen for the point's kind is the default; the cases below either replace this code
  // or write their own text and return.
  int code = Units_selected(kind);
  if (pnum == rfsg_current_capacity) {
    const int sg = a.b[0];
    if (Db_getval(rfsg_capacity_as_percentage, sg) != 0) snprintf(out, n, "%%");
    else snprintf(out, n, "%s", Get_list_phrase(LIS_CAPACITY_TYPE, Db_getval(rfsg_capacity_type)));
    return;
  }
  switch (node) {
    case 2: {
      const int sensor = Db_getval(anlg_value_type, a.b[0]);
      if (sensor >= 13 && sensor <= 15) {
        snprintf(out, n, "%s", Db_getval(lite_photo_display_type) ? Get_phrase(FPH_fc) : "%");
        return;
      }
      break;
    }
    case 6:
      // These parameters take fixed unit codes whatever their stored kind says.
      if (pnum == emon_wnp_reactive_pwr || pnum == emon_wnp_total_pwr) code = 9;
      else if (pnum == emon_wnp_phase_frequency) code = 11;
      else if (pnum == emon_wnp_phase_voltage) code = 7;
      else if (pnum == emon_wnp_phase_current) code = 8;
      else if (pnum == emon_wnp_pfavg) code = 0;
      break;
    case 16:
      if (kind == VK_ONOFF) return (void)snprintf(out, n, " ");
      break;
    default: break;
  }
  snprintf(out, n, "%s", Units_text(code));
}
