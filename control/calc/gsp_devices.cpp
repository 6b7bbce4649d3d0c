// Global schedules to generic field devices (see gsp_devices.h). A send
// counts only when the writer sent or queued it, or when local control holds
// it back: a command the writer could not take is tried again on the next
// call, so a dropped case-light, shutdown or defrost command is not lost.
#include "control/calc/gsp_devices.h"

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "slib/datetime.h"

namespace {

constexpr int CATEGORY_CASE = 1, CATEGORY_AIR_HANDLER = 8;

int phase = 0;

// The fields of a node for one usage.
struct usage_fields {
  int32_t group, state, sent;
};
const usage_fields lights{octl_gsp_case_lites, octl_gsp_case_lites_state, octl_gsp_case_lites_sent};
const usage_fields setback{octl_gsp_nite_setbk, octl_gsp_nite_setbk_state,
                           octl_gsp_nite_setbk_sent};
const usage_fields shutdown{octl_gsp_start_stop, octl_gsp_start_stop_state,
                            octl_gsp_start_stop_sent};
const usage_fields defrost{octl_gsp_defrost, octl_gsp_defrost_state, octl_gsp_defrost_sent};

const usage_fields* Fields(int usage) {
  switch (usage) {
    case 1: return &lights;
    case 2: return &setback;
    case 3: return &shutdown;
    case 4:
    case 5: return &defrost;
    default: return nullptr;
  }
}

bool Delivered(int r) { return r != GN_NOT_SENT; }

// Night setback by the device's kind; true when it counts as sent.
bool Send_setback(int n, int slot_no, int v) {
  const int category = Db_getval(octl_generic_category, slot_no, 1);
  if (category == CATEGORY_CASE) {
    if (Db_getval(octl_case_nsb_ctrl, n) != 0) return true;  // local control
    return Delivered(Send_gn_nightsb(n - 1, v));
  }
  if (category == CATEGORY_AIR_HANDLER) return Delivered(Send_gn_hvac_nightsb(n - 1, v));
  return Delivered(Send_gn_nightsb_alt(n - 1, v));
}

// Shutdown: air handlers take it into their start/stop parameter.
bool Send_shutdown(int n, int slot_no, int v) {
  if (Db_getval(octl_generic_category, slot_no, 1) & CATEGORY_AIR_HANDLER) {
    int p = 0;
    if (Is_munters_device(slot_no)) p = 49;
    else if (Is_lennox_device(slot_no)) p = 67;
    else if (Is_dt_stat0A_device(slot_no)) p = 102;
    else if (Is_dt_stat12_device(slot_no)) p = 104;
    if (p) Gl_putval(v, octl_generic_value, n, p);
    return true;
  }
  if (Db_getval(octl_case_inj_ctrl, n) != 0) return true;
  return Delivered(Send_gn_shutdown(n - 1, v));
}

// A change is sent `repeats` times on successive calls; the count advances
// only for a send that went out (or that local control holds back).
void Repeat(int n, int slot_no, int usage, const usage_fields& f, int v) {
  const int repeats = usage == 2 ? 3 : 2;
  int state = Db_getval(f.state, n), sent = Db_getval(f.sent, n);
  if (state != v) sent = 0;
  if (state == v && sent >= repeats) return;
  Db_putval(v, f.state, n);
  bool counted = true;
  if (usage == 1) {
    if (Db_getval(octl_gsp_case_lites_ctrl, n) == 0) counted = Delivered(Send_gn_light(n - 1, v));
  } else if (usage == 2) {
    counted = Send_setback(n, slot_no, v);
  } else {
    counted = Send_shutdown(n, slot_no, v);
  }
  Db_putval(sent + (counted ? 1 : 0), f.sent, n);
}

void Defrost(int n, int g, int v) {
  int state = Db_getval(octl_gsp_defrost_state, n), sent = Db_getval(octl_gsp_defrost_sent, n);
  if (state == 0 && v != 0) {
    state = 1, sent = 0;
  } else if (state == 1 && sent >= 3) {
    state = 0;
  }
  Db_putval(state, octl_gsp_defrost_state, n);
  if (sent < 3 && state == 1 && Delivered(Send_gn_scheduled_defrost(n - 1, 1))) {
    ++sent;
    char when[DATE_TEXT_SIZE];
    Format_date_time(when, nullptr, 15, Db_getval(syst_mmiunits_date),
                     Db_getval(syst_mmiunits_time));
    Gl_puts(when, gsp_def_starttime, g);
  }
  Db_putval(sent, octl_gsp_defrost_sent, n);
}

}  // namespace

void Generic_values_update() {
  phase = phase >= 4 ? 1 : phase + 1;
  const int groups = Db_getval(gsp_count);
  for (int g = 1; g <= groups; ++g) {
    const int v = Db_getval(gsp_active, g, 1);
    const int usage = Db_getval(gsp_usage, g);
    const usage_fields* f = Fields(usage);
    if (v == 2 || !f) continue;
    const int skip = (phase - 1) * GSP_WINDOW;
    int counted = 0;
    for (int n = 1; n <= DIM_OCTL; ++n) {
      const int slot_no = Db_getval(octl_generic_file_idx, n);
      if (slot_no < 1 || slot_no > DEV_SLOTS || Db_getval(f->group, n) != g) continue;
      const int at = counted++;
      if (at < skip || at >= skip + GSP_WINDOW) continue;
      if (usage >= 4) Defrost(n, g, v);
      else Repeat(n, slot_no, usage, *f, v);
    }
  }
}

void Generic_values_reset() { phase = 0; }
