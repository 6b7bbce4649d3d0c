// Values of the HVAC unit list: the unit's name and its list line (name,
// state and temperature) by control kind, and the state of a unit that is a
// generic device.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/get/gn_cells.h"
#include "Mmi/get/hvac_units.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "Mmi/text/list_phrases.h"
#include "control/hvac/hvac_task.h"
#include "devices/device_slot.h"
#include "slib/phrase.h"

namespace {

constexpr int32_t NO_TEMP = 0x7FFF;

void Copy(char* out, size_t size, const char* t) { snprintf(out, size, "%s", t ? t : ""); }

// A node address of a map parameter element: board-point index and address.
bp_addr Node_of(int32_t map, int32_t a) {
  bp_addr n{};
  if (Db_getbpaddr(&n, map, a) != DB_AOK) n = bp_addr{};
  return n;
}

int32_t Generic_value(int node, int32_t parm) { return Db_getval(octl_generic_value, node, parm); }

// The unit's status among the rooftop controller's damper states.
int32_t Damper_status(int32_t a, int32_t s) {
  if (Db_getval(hvdm_damper_enabled, a) == 0) return s;
  const bool cooling = s >= 5 && s <= 7;
  switch (Db_getval(hvac_damper_status, a)) {
    case 6: return 19;
    case 5: return cooling ? 17 : 16;
    case 4: return cooling ? 18 : s;
    default: return s;
  }
}

// What a CT controller's mode flags say it is doing (ZEVOZ_STATUS).
int32_t Ct_state(const uint8_t* st) {
  const uint32_t f = st[2] | (st[3] << 8) | (st[4] << 16);
  if (f & 4) return 1;
  if (f & 3) return 0;
  if (f & 0x18) return 2;
  if (f & 0x20) return 3;
  if (f & 0x2000) return 5;
  return 4;
}

// The first shutdown or alarm that holds for a CT controller, else nullptr.
const char* Ct_alarm(int32_t a, const uint8_t* st) {
  const uint8_t g = st[20];
  uint8_t fire = 0, loss = 0;
  Db_cgetb(&fire, digi_current_value, hvac_mntr_fire);
  Db_cgetb(&loss, digi_current_value, hvac_mntr_phloss, a);
  if ((g & 0x20) || (Db_getval(hvfn_shtdwn_on_fire_alarm, a) && fire)) return "Fire";
  if ((g & 0x08) || (Db_getval(hvac_shtdwn_phloss_enabl, a) && loss)) return "Phase Loss";
  if (g & 0x04) return "No Airflow";
  if (g & 0x01) return "High Temp";
  if (g & 0x02) return "Low Temp";
  if (g & 0x10) return "Inv Fault";
  return nullptr;
}

bool Freeze_stat(int32_t a) {
  const int32_t n = Db_getval(hvcl_num_of_cool_stages, a);
  for (int32_t i = 1; i <= n; i++)
    if (Db_getval(hvac_cool_status, a, i) == 4) return true;
  return false;
}

// Parameter p of node k as the text of its value list ("erx" when the list
// lacks the value), or as a number when it has no list.
void Status_text(char* out, size_t size, int slot, int k, int p) {
  const int f = Gn_list_number(slot - 1, p - 1) - 1;
  if (f < 0) {
    snprintf(out, size, "%d", static_cast<int>(Generic_value(k, p)));
    return;
  }
  const int i = Find_device_list_index(slot - 1, f, p - 1, k - 1);
  const char* t = i == GN_LIST_ABSENT ? nullptr : Gn_list_text(slot - 1, f, i);
  Copy(out, size, t ? t : "erx");
}

}  // namespace

// The status values and stage counts are 16-bit words 0..5 of the shared
// designations, the sensor choices bytes 12 and 13.
int Hvac_role_parm(int slot, int role) {
  if (slot < 1 || slot > DEV_SLOTS || role < HVAC_INSIDE_TEMP || role > HVAC_OUT_HUM_SNSR) return 0;
  const device_designations& g = device_slots[slot - 1].designations;
  const int p =
      role <= HVAC_COOL_STAGES ? Designation_word(g, role) : g.shared[12 + role - HVAC_IN_HUM_SNSR];
  return p >= 1 && p <= DEV_PARMS ? p : 0;
}
int Hvac_role_temp_parm(int slot) { return Hvac_role_parm(slot, HVAC_INSIDE_TEMP); }
int Hvac_role_status_parm(int slot) { return Hvac_role_parm(slot, HVAC_MODE); }

void Format_generic_hvac_status(char* text, size_t size, int32_t a) {
  const bp_addr n = Node_of(hvgn_addr, a);
  const int k = n.bpidx;
  const int32_t d = k ? Db_getval(octl_generic_file_idx, k) : 0;
  if (d == 0) return Copy(text, size, "Invalid file");
  if (n.code == 0 || Db_getval(dbsy_node_status, Pt_row(PT_GN) + 1, n.code) == 0)
    return Copy(text, size, "Offline");
  char status[44];
  Copy(status, sizeof status, text);
  const int p = Hvac_role_status_parm(d);
  if (p != 0) Status_text(status, sizeof status, d, k, p);
  const auto any = [&](int from, int to) {
    for (int i = from; i <= to; i++)
      if (Generic_value(k, i) != 0) return true;
    return false;
  };
  if (Is_lennox_device(d)) return Copy(text, size, any(30, 30) ? "General Alarm" : status);
  if (Is_munters_device(d))
    return Copy(text, size, any(30, 35) ? "General Alarm" : "System Satisfied");
  if (Is_dt_stat_device(d)) return Copy(text, size, status);
  if (Is_carrier_device(d)) return Copy(text, size, any(63, 64) ? "General Alarm" : status);
}

void Get_HVAC_name(int) {
  char n[20] = {};
  Db_gets(n, hvac_unit_name, IDX_CTX, edit_state.cur_dim);
  Set_fld_text(n);
}

// One line of the unit list: name, state and temperature.
void Get_HVAC_name_and_status(int) {
  const int32_t a = ((screen_state.page_num - 1) * screen_state.flds_per_page + Fld_o()) & 0xFF;
  char name[20] = {};
  Db_gets(name, hvac_unit_name, a);
  const int32_t method = Db_getval(hvac_cntl_mthd, a);
  int list = LIS_HVAC_STATUS;
  int32_t s = 0;
  float t = 0;
  bool no_temp = false;
  uint8_t st[24] = {};
  bp_addr gn{};
  int32_t d = 0;
  switch (method) {
    case 2:
      t = Db_getfval(hvac_calc_cool_temp, a);
      s = Damper_status(a, Db_getval(hvac_status, a));
      break;
    case 4:
    case 5: {
      list = LIS_ZEVOZ_STATUS;
      const bp_addr ct = Node_of(hvac_ct_addr, a);
      uint8_t tp[19] = {};
      if (ct.bpidx) {
        Db_geta(tp, hvac_ct_nvotemps, IDX_BPINDEX, ct.bpidx);
        Db_geta(st, hvac_ct_nvostatus, IDX_BPINDEX, ct.bpidx);
      }
      const int16_t w = static_cast<int16_t>(tp[6] | (tp[7] << 8));
      no_temp = w == NO_TEMP;
      t = w / 10.0f;
      s = Ct_state(st);
      break;
    }
    case 6:
      list = LIS_CARRIER_STATUS;
      t = Db_getfval(hvcr_nvospacetemp, a);
      break;
    case 7: {
      gn = Node_of(hvgn_addr, a);
      d = gn.bpidx ? Db_getval(octl_generic_file_idx, gn.bpidx) : 0;
      if (d != 0) {
        const int tp =
            Is_munters_device(d) && Generic_value(gn.bpidx, 60) != 0 ? 12 : Hvac_role_temp_parm(d);
        if (tp != 0) t = Generic_value(gn.bpidx, tp) / 10.0f;
      }
      if (d != 0 && Is_lennox_device(d)) s = Db_getval(hvac_status, a);
      break;
    }
    default:
      t = Db_getfval(hvac_calc_cool_temp, a);
      s = Db_getval(hvac_status, a);
      break;
  }
  t = Units_to_display(t, VK_F2DEGF);
  char state[44];
  Copy(state, sizeof state, Get_list_phrase(list, s));
  if ((method == 0 || method == 1) && Db_getval(hvac_status, a) >= 4 &&
      Db_getval(hvac_status, a) <= 7 && Freeze_stat(a))
    Copy(state, sizeof state, "Freeze Stat");
  if (method == 4 || method == 5) {
    if (const char* al = Ct_alarm(a, st)) {
      const size_t at = strlen(state);
      snprintf(state + at, sizeof state - at, "-%s", al);
    }
  }
  if (method == 7 && s != 1 && s != 2 && !(d != 0 && Is_lennox_device(d) && s == 0))
    Format_generic_hvac_status(state, sizeof state, a);
  // Until the HVAC task has run the unit its statuses are nobody's: the unit
  // waits (for the field network's rescan on a new unit).
  if (!Hvac_unit_passed(a)) Copy(state, sizeof state, Get_phrase(FPH_Waits_for_rescan));
  if (no_temp) {
    Fld_printf("%-11s %-20s %6s", name, state, "n/a");
    return;
  }
  Fld_printf("%-11s %-20s %5.1f%-2.2s", name, state, static_cast<double>(t),
             Get_list_phrase(LIS_UNITS, Units_selected(VK_F2DEGF)));
}
