// Values of the lighting screens: the zone list lines, a zone's name, status,
// timers, dimmer, light sensor and schedules, and the panel breakers.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/schedule_lines.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "slib/util.h"

namespace {

// Turns lighting data into list lines and field values. The list getter finds its row in the
// list_* arrays and hands it to a line builder for a zone, relay, dimmer or breaker, all of which
// keep the state text in the same column. The other getters take their zone or panel from
// edit_state.cur_dim or work it out from the page and row, then fill the field buffer. Zone_name
// supplies the name wherever one is shown. Some state outlives a call: the watch flags, which tell
// when a zone's screen must be rebuilt.
constexpr int LINE = 40, STATE_COL = 19, MANAGER_OVERRIDES = 16;
enum : int32_t { ZS_MANAGER = 7, ZS_TIMED_ON = 9 };

struct hms {
  int32_t h, m, s;
};
// Negative times, such as a stop time already passed, count as 0; 3725 seconds become 1, 2 and 5.
hms Split(int32_t t) {
  if (t < 0) t = 0;
  return {t / 3600, (t % 3600) / 60, t % 60};
}

// The zone's name: its list name, or the one the user typed.
void Zone_name(char* out, size_t size, int32_t z) {
  const int32_t type = Db_getval(lite_zone_name_type, z);
  // The type is a row of the name list; two of its phrases mean that the name was typed in, and
  // then the text comes from the zone's own parameter instead of the list.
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
    // The first override that selects the zone supplies the countdown, even if later ones select
    // it too; when none does, the plain text set above stays.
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
  // Twelve characters of name, six dashes and a space make 19, the same column Labelled uses. That
  // leaves 21 of the 40 for the state, exactly what "Mgr Override" with its countdown takes.
  std::snprintf(line, LINE + 1, "%-12.12s------ %s", name, state);
}

// Label padded to the state column, then the state.
void Labelled(char* line, const char* label, const char* state) {
  // Width and precision are both STATE_COL, so a longer label is cut and a shorter one padded, and
  // the state starts in the same place on each line.
  std::snprintf(line, LINE + 1, "%-*.*s%s", STATE_COL, STATE_COL, label, state);
}

void Relay_line(char* line, int32_t z, int32_t k, bool online) {
  char label[24];
  std::snprintf(label, sizeof label, "%17.17s%d", "Relay", k);
  // The checks run from the most basic: a relay without a board point is reported as such even
  // when its node is offline, and the point is read only after both checks pass.
  if (!Db_checkbp(lite_zone_relays, z, k)) return Labelled(line, label, "Not configured");
  if (!online) return Labelled(line, label, "Offline");
  const int32_t bp = Db_getval(lite_zone_relays, z, k);
  const bool on = Db_getval(digi_current_value, IDX_BPINDEX, bp) != 0;
  // Only override status 2 goes on to find out where the override comes from; with any other value
  // the relay shows plain On or Off.
  if (Db_getval(digi_override_status, IDX_BPINDEX, bp) != 2)
    return Labelled(line, label, on ? "On" : "Off");
  bp_addr a{};
  // A relay counts as remote only if the legacy I/O type is 1, its index resolves to a relay
  // output point and that point's kind is below 4. This decides which parameter holds the override
  // switch status.
  const bool remote =
      Db_getval(bxio_legacy_iotype) == 1 && Db_bp_from_bpidx(&a, PT_RO, bp) && a.kind < 4;
  const int32_t sw = Db_getval(remote ? digi_bxi_ro_override_status : digi_rco_ro_override_status,
                               IDX_BPINDEX, bp);
  // A nonzero switch status means a remote override, and for a relay on the remote path the line
  // does not tell on from off. Zero falls through to the manual texts.
  if (sw) return Labelled(line, label, remote ? "Remote" : on ? "Remote On" : "Remote Off");
  Labelled(line, label, on ? "Manual On" : "Manual Off");
}

void Dimmer_line(char* line, int32_t z, bool online) {
  char label[24];
  std::snprintf(label, sizeof label, "%18.18s", "Dimmer");
  float v = 0;
  // A read that returns 0 means that the zone has no dimmer value, and this is reported before the
  // node's state is looked at.
  if (Db_cgetf(&v, anlg_current_value, lite_dimmer, z) == 0)
    return Labelled(line, label, "Not configured");
  if (!online) return Labelled(line, label, "Offline");
  char state[16];
  // The cast drops the fraction, so 49.9 shows as 49%.
  std::snprintf(state, sizeof state, "%d%%", static_cast<int>(v));
  Labelled(line, label, state);
}

void Breaker_line(char* line, int kind, int32_t p, int32_t b, bool online) {
  char label[24];
  // With a one-digit panel number this label is exactly 19 characters, the full state column, for
  // instance "Breaker 1-05 " after its padding.
  std::snprintf(label, sizeof label, "%13.13s %d-%02d ", "Breaker", p, b);
  if (!online) return Labelled(line, label, "Offline");
  const bool panel = kind == 7;
  // An override of 1 or 2 decides the text alone; the actual state is read only when neither is
  // set.
  const int32_t o = Db_getval(panel ? lite_powerlink_ovr : lite_cutler_ovr, p, b);
  if (o == 1) return Labelled(line, label, "Manual On");
  if (o == 2) return Labelled(line, label, "Manual Off");
  const int32_t s = Db_getval(panel ? lite_powerlink_state_actual : lite_cutler_state_actual, p, b);
  Labelled(line, label, s ? "On" : "Off");
}

}  // namespace

void Get_lighting_zone_list_info(int) {
  const v_fld* f = edit_state.global_v_fld;
  char line[LINE + 1] = "";
  // Rows count from 1 across pages: page 2 with 10 fields per page and o 3 is row 13. Without a
  // field the row is 0, which fails the check below and leaves the line blank, as a row past the
  // end of the list does.
  const int32_t r = f ? (screen_state.page_num - 1) * screen_state.flds_per_page + f->o : 0;
  if (r >= 1 && r <= Db_getval(list_count)) {
    const int kind = Db_getval(list_nodetype, r);
    // What the arguments mean depends on the kind: arg1 is the zone, arg2 the relay or the panel,
    // and arg3 the breaker.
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

// ---- zone names, status and timers ----------------------------------------------
namespace {

constexpr int32_t NAME_WITH_SUFFIX = 15;
enum : int32_t { ZS_OFF = 1, ZS_MANUAL_ON = 2, ZS_MANUAL_OFF = 3, ZS_DEM_LIMIT = 8 };
enum : int32_t { ZS_PRE_DELAY = 10, ZS_MIN_OFF = 11, ZS_POST_DELAY = 12, ZS_MIN_ON = 13 };
enum : int32_t { ZS_SHUTDOWN = 14 };
constexpr int32_t ZONE_QX = 1;

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
int32_t O() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
// The row of a list line by page number (page_offset not counted).
int32_t Page_row() { return (screen_state.page_num - 1) * screen_state.flds_per_page + O(); }
// The row by page index (page_offset counted).
int32_t Index_row(int32_t per_page) { return O() + Get_page_index() * per_page; }
int32_t Zone() { return edit_state.cur_dim[DK_LZ]; }
bool Is_user_name(int32_t z) {
  const int id = Get_list_phrase_id(LIS_LIGHTING_ZONE, Db_getval(lite_zone_name_type, z));
  return id == FPH_User_Def || id == FPH_User_Def_;
}

void Show_zone_name(int32_t z) {
  char name[24] = "";
  Zone_name(name, sizeof name, z);
  Set_fld_text(name);
}

// The watch of the fields that the zone's delay, timed override and dimmer
// setback show or hide: a change rebuilds the screen.
struct zone_watch {
  bool nsb, delay, timed;
};
// Kept between draws and shared by all zones. The flags start false, so a condition that already
// holds at the first draw counts as a change.
zone_watch watch{};

// Stores the new visibility in the caller's flag and tells whether it differs from the last draw.
bool Watch(bool& flag, int vif) {
  const bool now = Call_vis_func(vif);
  if (now == flag) return false;
  flag = now;
  return true;
}

// The panel breaker of a row: the panel kind the screen was entered for.
bool Square_d_panel() { return Pt_of_row(Db_getval(list_arg2, 1)) == PT_LP; }

}  // namespace

// The list row itself is the zone number.
void Get_lighting_zone_name(int) { Show_zone_name(Page_row()); }
void Get_lite_zone_name(int) { Show_zone_name(Zone()); }
void Get_cur_dim_zone_name(int id) { Get_lite_zone_name(id); }

void Get_lighting_zone_name_and_status(int) {
  const int32_t z = Index_row(screen_state.flds_per_page);
  char name[24] = "", line[64];
  Zone_name(name, sizeof name, Page_row());
  const int32_t s = Db_getval(lite_zone_status, z);
  edit_state.fld_val_buf.value = s;
  int n = std::snprintf(line, sizeof line, "%-13.13s%s", name,
                        Get_list_phrase(LIS_LIGHTING_ZONE_STATUS, s));
  // snprintf returns the length it wanted, which can exceed the buffer, so n is checked before it
  // is used as an offset for the countdown.
  if (s == ZS_TIMED_ON && n >= 0 && n < static_cast<int>(sizeof line)) {
    const hms t = Split(Db_getval(lite_timed_on_stop, z) - Db_getval(syst_current_tot_sec));
    std::snprintf(line + n, sizeof line - n, "   %02d:%02d:%02d", t.h, t.m, t.s);
  }
  Fld_printf("%-35.35s", line);
}

void Get_lite_zone_status(int) {
  Get_mmi_fld(0);
  bool changed = Watch(watch.nsb, VIF_Dimmer_out_in_NSB);
  // |= calls Watch each time, so all three flags are brought up to date in one pass. A
  // short-circuiting || would leave later flags stale and cause another rebuild at the next draw.
  changed |= Watch(watch.delay, VIF_Lite_zone_in_delay);
  changed |= Watch(watch.timed, VIF_Lite_zone_in_timed_ovrd);
  if (changed) screen_state.extra_refresh = 5;
}

void Get_lite_zone_dly_str(int) {
  switch (Ctx(lite_zone_status)) {
    case ZS_MIN_OFF: Set_fld_text("Min off"); break;
    case ZS_MIN_ON: Set_fld_text("Min on"); break;
    case ZS_PRE_DELAY: Set_fld_text("Pre delay"); break;
    case ZS_POST_DELAY: Set_fld_text("Post delay"); break;
    default: Set_fld_text(""); break;
  }
}

// Values of the auto/manual list: 1 manual on, 2 manual off, 3..5 automatic.
void Get_zone_auto_man(int) {
  fld_val_rec& b = edit_state.fld_val_buf;
  switch (Ctx(lite_zone_status)) {
    // The manual and timed cases set only the number and leave the text alone; the two automatic
    // cases below set both.
    case ZS_MANUAL_ON: b.value = 1; break;
    case ZS_MANUAL_OFF: b.value = 2; break;
    case ZS_TIMED_ON: b.value = 3; break;
    case ZS_OFF:
    case ZS_DEM_LIMIT:
    case ZS_SHUTDOWN:
      b.value = 4;
      Set_fld_text("Auto-Off");
      break;
    // Every status not listed above lands here, the manager's override and the delays among them.
    default:
      b.value = 5;
      Set_fld_text("Auto-On");
      break;
  }
}

void Get_pwrlk_auto_man(int) {
  const int32_t b = Index_row(screen_state.flds_per_page);
  const bool sqd = Square_d_panel();
  const int32_t p = edit_state.cur_dim[sqd ? DK_LP : DK_CH];
  const int32_t o = Db_getval(sqd ? lite_powerlink_ovr : lite_cutler_ovr, p, b);
  // This is the state parameter, not the _actual one that Breaker_line shows in the list.
  const int32_t s = Db_getval(sqd ? lite_powerlink_state : lite_cutler_state, p, b);
  fld_val_rec& v = edit_state.fld_val_buf;
  if (o == 0) {
    // The codes differ from those of Get_zone_auto_man: here 3 is Auto-On and 4 Auto-Off, there 4
    // is Auto-Off and 5 Auto-On.
    v.value = s ? 3 : 4;
    Set_fld_text(s ? "Auto-On" : "Auto-Off");
  } else if (o == 1 || o == 2) {
    v.value = o;
  }
  // Set after the text calls, so the field ends up as an integer whichever branch ran.
  v.kind = KIND_INT;
  v.min = 0;
}

// The rows per page are fixed at 2 here and 10 below, not taken from the screen: o 1 on page index
// 3 gives schedule 7.
void Get_light_sched_number(int) { Set_fld_int(Index_row(2), true); }
void Get_lighting_zone_number(int) { Set_fld_int(Index_row(10), true); }

// The zone and relay of a panel breaker, with the relay's letter when the
// zone has more than one.
void Get_powerlink_zone_name(int) {
  const int32_t row = Page_row();
  const int32_t code = Square_d_panel()
                           ? Db_getval(lite_powerlink_zone, edit_state.cur_dim[DK_LP], row)
                           : Db_getval(lite_cutler_zone, edit_state.cur_dim[DK_CH], row);
  // The low three bits are the relay and the next five the zone: code 42 is zone 5, relay 2.
  const int32_t z = (code >> 3) & 0x1F, r = code & 7;
  // The zone range is tested first, so the reads that follow in this condition get only zones from
  // 1 to DIM_LZ.
  if (z == 0 || z > DIM_LZ || Db_getval(lite_zone_type, z) == ZONE_QX ||
      r > Db_getval(lite_num_of_relays, z)) {
    Set_fld_text("Not configured");
    return;
  }
  char name[24] = "", suffix[8] = "", text[32];
  Zone_name(name, sizeof name, z);
  if (Db_getval(lite_num_of_relays, z) > 1) {
    // 0x60 is the character before 'a', so relay 1 gives 'a' and relay 2 gives 'b'.
    const char letter = static_cast<char>(0x60 + r);
    // A typed name gets only the letter, as in " b"; a listed name also gets the zone number, as
    // in " 5b".
    if (Is_user_name(z)) std::snprintf(suffix, sizeof suffix, " %c", letter);
    else std::snprintf(suffix, sizeof suffix, " %d%c", static_cast<int>(z), letter);
  }
  // The name gives way to the suffix so that the relay stays readable: " 5b" takes three of the 15
  // places and leaves 12 for the name. The returned length is where the suffix goes.
  const int len = Str_copy_mb(text, name, NAME_WITH_SUFFIX - static_cast<int>(std::strlen(suffix)));
  std::snprintf(text + len, sizeof text - len, "%s", suffix);
  Set_fld_text(text);
}

// The light sensor of the zone's photocell kind. The field's own parameter
// is put back after the read, so a change of kind shows at the next draw.
void Get_photocell_board(int) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  // The swap changes the field definition itself, so every path from here must reach the restore
  // at the end; a return in between would leave the field bound to another sensor.
  const uint16_t pnum = f->pnum, bnum = f->bnum;
  switch (Ctx(lite_photo_type)) {
    case 1:
      // Shared photocells change the parameter to the calculated level and keep the board; the
      // other kinds keep the parameter and change only bnum.
      if (Db_getval(lite_share_photocells)) f->pnum = lite_calc_level;
      else f->bnum = lite_inside_photo;
      break;
    case 2: f->bnum = lite_outside_photo; break;
    case 3: f->bnum = lite_skylight_photo; break;
    default: f->bnum = 0; break;
  }
  Get_mmi_fld(0);
  f->pnum = pnum;
  f->bnum = bnum;
}

namespace {
void Analog_through(int32_t map) {
  float v = 0;
  // v starts at 0, so the value is 0 if the read stores nothing. The fraction is dropped, and only
  // the number in the buffer is set, not its kind or text.
  Db_cgetf(&v, anlg_current_value, map, IDX_CTX, edit_state.cur_dim);
  edit_state.fld_val_buf.value = static_cast<int32_t>(v);
}
void Schedule_event(int request) {
  char t[48] = "";
  Format_light_schedule_status(t, sizeof t, static_cast<int>(Zone()), request);
  Set_fld_text(t);
}
}  // namespace

void Get_dimmer_output(int) { Analog_through(lite_dimmer); }
void Get_dimmer_feedbk(int) { Analog_through(lite_dimmer_feedbk); }
// The previous event is requested as the one for now; the two getters differ only in this request.
void Get_previous_schedule(int) { Schedule_event(SCHED_REQ_NOW); }
void Get_next_schedule(int) { Schedule_event(SCHED_REQ_NEXT); }
