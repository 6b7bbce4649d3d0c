// The main switch of a generic device and the audit entries of the
// commands sent to generic devices.
#include "Mmi/act/gn_switch.h"

#include "Mmi/act/gn_routines.h"

#include <cstdio>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrases.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "slib/phrase.h"

// Switches a generic device on or off and writes audit entries for that and for other device
// commands. Set_gn_main_switch resolves the address to the 1-based bpidx, compares the stored
// switch value and sends only a difference, so a repeated request causes neither a write nor an
// entry. Gn_audit_name supplies the device name for both kinds of entry, and both writers then set
// the shared audit_mode to 0.
int Set_gn_main_switch(int slot, int32_t pnum, int i1, int i2, int i3, int state, int audit,
                       bool* changed) {
  if (changed) *changed = false;
  if (slot < 0 || slot >= DEV_SLOTS) return 0;
  const int p = device_slots[slot].main_switch_parm;
  if (p < 1 || p > DEV_PARMS) return 0;
  bp_addr a{};
  if (Db_getbpaddr(&a, pnum, i1, i2, i3) != DB_AOK || a.bpidx == 0 || a.node == 0) return 0;
  const int n = a.bpidx;
  const int32_t want = state ? 1 : 0;
  if (Db_getval(octl_generic_value, n, p) == want) return 1;
  Write_gn_parameter(n - 1, p - 1, slot, want, 0);
  if (changed) *changed = true;
  if (!audit) return 1;
  char name[64];
  Gn_audit_name(name, sizeof name, n, pnum == rfgn_addr ? i3 : 1);
  char first[96];
  snprintf(first, sizeof first, "%s %s", name, Get_phrase(FPH_Main_Switch));
  Audit_lines(first, Get_phrase(want ? FPH_Manual_On_1924 : FPH_Manual_Off_1923), "", "", "");
  edit_state.audit_mode = 0;
  return 1;
}

void Gn_audit_name(char* out, int size, int n, int i) {
  if (size <= 0) return;
  char t[64] = "";
  if (n >= 1 && n <= GN_DEVICES && i >= 1) Db_gets(t, octl_description, n, i);
  // The name is the fallback for an empty description; with both empty, or n out of range, the
  // text becomes err.
  if (!t[0] && n >= 1 && n <= GN_DEVICES) Db_gets(t, octl_name, IDX_BPINDEX, n);
  snprintf(out, static_cast<size_t>(size), "%s", t[0] ? t : "err");
}

int Audit_gn_command(int32_t pnum, int n, int circuit_case, int phrase, int state) {
  if (n < 1 || n > GN_LIST_LAST) return 0;
  char name[64];
  // Only rfgn_addr uses the case to pick a description; other addresses take number 1.
  Gn_audit_name(name, sizeof name, n, pnum == rfgn_addr ? circuit_case : 1);
  char first[96];
  snprintf(first, sizeof first, "%s %s", name, Get_phrase(phrase));
  // A state other than 1, 2 or 3 still gets an entry, with this text.
  const char* value = "unknown";
  switch (state) {
    case 1: value = Get_phrase(FPH_Manual_On_1924); break;
    case 2: value = Get_phrase(FPH_Manual_Off_1923); break;
    case 3: value = Get_phrase(FPH_Auto); break;
    default: break;
  }
  Audit_lines(first, value, "", "", "");
  edit_state.audit_mode = 0;
  return 1;
}
