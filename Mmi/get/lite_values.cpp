// The lines of the lighting zone list: a zone with its state, then its
// dimmer, relays or panel breakers, each with its own state.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"

namespace {

constexpr int LINE = 40, STATE_COL = 19, MANAGER_OVERRIDES = 16;
enum : int32_t { ZS_MANAGER = 7, ZS_TIMED_ON = 9 };

struct hms {
  int32_t h, m, s;
};
hms Split(int32_t t) {
  if (t < 0) t = 0;
  return {t / 3600, (t % 3600) / 60, t % 60};
}

// The zone's name: its list name, or the one the user typed.
void Zone_name(char* out, size_t size, int32_t z) {
  const int32_t type = Db_getval(lite_zone_name_type, z);
  const int id = Get_list_phrase_id(LIS_LIGHTING_ZONE, type);
  if (id == FPH_User_Def || id == FPH_User_Def_) Db_gets(out, lite_zone_edited_name, z);
  else std::snprintf(out, size, "%s", Get_list_phrase(LIS_LIGHTING_ZONE, type));
}

void Zone_line(char* line, int32_t z) {
  char name[24] = "", state[48] = "";
  Zone_name(name, sizeof name, z);
  const int32_t s = Db_getval(lite_zone_status, z);
  if (s == ZS_MANAGER) {
    std::snprintf(state, sizeof state, "Manager's Override");
    for (int i = 1; i <= MANAGER_OVERRIDES; ++i)
      if (Db_getval(movr_zones_selected, i, z)) {
        const hms t = Split(Db_getval(movr_timer_remaining, i));
        std::snprintf(state, sizeof state, "%.12s %02d:%02d:%02d", "Mgr Override", t.h, t.m, t.s);
        break;
      }
  } else if (s == ZS_TIMED_ON) {
    const hms t = Split(Db_getval(lite_timed_on_stop, z) - Db_getval(syst_current_tot_sec));
    std::snprintf(state, sizeof state, "%-9.9s %02d:%02d:%02d", "Timed On", t.h, t.m, t.s);
  } else {
    std::snprintf(state, sizeof state, "%s", Get_list_phrase(LIS_LIGHTING_ZONE_STATUS, s));
  }
  std::snprintf(line, LINE + 1, "%-12.12s------ %s", name, state);
}

// Label padded to the state column, then the state.
void Labelled(char* line, const char* label, const char* state) {
  std::snprintf(line, LINE + 1, "%-*.*s%s", STATE_COL, STATE_COL, label, state);
}

void Relay_line(char* line, int32_t z, int32_t k, bool online) {
  char label[24];
  std::snprintf(label, sizeof label, "%17.17s%d", "Relay", k);
  if (!Db_checkbp(lite_zone_relays, z, k)) return Labelled(line, label, "Not configured");
  if (!online) return Labelled(line, label, "Offline");
  const int32_t bp = Db_getval(lite_zone_relays, z, k);
  const bool on = Db_getval(digi_current_value, IDX_BPINDEX, bp) != 0;
  if (Db_getval(digi_override_status, IDX_BPINDEX, bp) != 2)
    return Labelled(line, label, on ? "On" : "Off");
  bp_addr a{};
  const bool remote =
      Db_getval(bxio_legacy_iotype) == 1 && Db_bp_from_bpidx(&a, 1, bp) && a.kind < 4;
  const int32_t sw = Db_getval(remote ? digi_bxi_ro_override_status : digi_rco_ro_override_status,
                               IDX_BPINDEX, bp);
  if (sw) return Labelled(line, label, remote ? "Remote" : on ? "Remote On" : "Remote Off");
  Labelled(line, label, on ? "Manual On" : "Manual Off");
}

void Dimmer_line(char* line, int32_t z, bool online) {
  char label[24];
  std::snprintf(label, sizeof label, "%18.18s", "Dimmer");
  float v = 0;
  if (Db_cgetf(&v, anlg_current_value, lite_dimmer, z) == 0)
    return Labelled(line, label, "Not configured");
  if (!online) return Labelled(line, label, "Offline");
  char state[16];
  std::snprintf(state, sizeof state, "%d%%", static_cast<int>(v));
  Labelled(line, label, state);
}

void Breaker_line(char* line, int kind, int32_t p, int32_t b, bool online) {
  char label[24];
  std::snprintf(label, sizeof label, "%13.13s %d-%02d ", "Breaker", p, b);
  if (!online) return Labelled(line, label, "Offline");
  const bool panel = kind == 7;
  const int32_t o = Db_getval(panel ? lite_powerlink_ovr : lite_cutler_ovr, p, b);
  if (o == 1) return Labelled(line, label, "Manual On");
  if (o == 2) return Labelled(line, label, "Manual Off");
  const int32_t s =
      panel ? Db_getval(lite_powerlink_state_actual, p, b) : Db_getval(lite_cutler_state_actual);
  Labelled(line, label, s ? "On" : "Off");
}

}  // namespace

void Get_lighting_zone_list_info(int) {
  const v_fld* f = edit_state.global_v_fld;
  char line[LINE + 1] = "";
  const int32_t r = f ? (screen_state.page_num - 1) * screen_state.flds_per_page + f->o : 0;
  if (r >= 1 && r <= Db_getval(list_count)) {
    const int kind = Db_getval(list_nodetype, r);
    const int32_t z = Db_getval(list_arg1, r), u = Db_getval(list_arg2, r),
                  pt = Db_getval(list_arg3, r);
    const bool online = Db_getval(list_level, r) != 0;
    switch (kind) {
      case 255: Zone_line(line, z); break;
      case 1: Relay_line(line, z, u, online); break;
      case 3: Dimmer_line(line, z, online); break;
      case 7:
      case 14: Breaker_line(line, kind, u, pt, online); break;
      default: break;
    }
  }
  Set_fld_text(line);
}
