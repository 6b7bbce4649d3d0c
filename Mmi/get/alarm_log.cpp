// Values of the alarm log screens: the list title and the parts of a log
// line, the configured-alarm lines, the transmission log of the dial-outs,
// the alarms other units reported and the dial-out and acknowledgement
// lines of the alarm detail screen.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/alarm_view.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/alarm_log.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/time_text.h"

namespace {

constexpr int NET_TEXT_LEN = 41;

const v_fld* Fld() { return edit_state.global_v_fld; }
int Bnum() { return Fld() ? Fld()->bnum : 0; }

// The alarm core's text in a local buffer; empty while it is not installed.
struct core_text {
  // The link's functions may return a pointer into this buffer, so the text has to reach
  // Set_fld_text while the object is in scope.
  char t[ALARM_VIEW_TEXT] = "";
};

enum net_list { NET_NONE, NET_ACTIVE, NET_ACKED, NET_CLEARED };
// Bit 0 is active and bit 1 acknowledged: flags 1 belongs to the active list, 3 to the
// acknowledged one, and 0 or 2 to the cleared one, which ignores the acknowledgement.
bool Net_matches(int flags, net_list l) {
  const bool active = flags & 1, acked = flags & 2;
  switch (l) {
    case NET_ACTIVE: return active && !acked;
    case NET_ACKED: return active && acked;
    case NET_CLEARED: return !active;
    default: return false;
  }
}
// Slots count from 0 while the table counts from 1. The mask brings a byte read as negative into
// 0..255, which joining the seconds in Get_network_alarm_log needs.
int Net_byte(int slot, int e) { return Db_getval(alog_network_data, slot + 1, e) & 0xFF; }

// Elements first..first + len - 1 of a record as text, up to its first NUL.
void Net_text(char* out, int slot, int first, int len) {
  // The terminator can land at out[len], so out needs len + 1 bytes.
  int n = 0;
  for (; n < len; n++) {
    const int c = Net_byte(slot, first + n);
    if (c == 0) break;
    out[n] = static_cast<char>(c);
  }
  out[n] = '\0';
}

}  // namespace

int Shown_screen_number() { return Screen_number(Get_screen_rec(screen_state.current_screen_moi)); }

int Find_network_alarm(int row, int screen) {
  net_list l = NET_NONE;
  switch (screen % 10000) {
    case 402: l = NET_ACTIVE; break;
    case 403: l = NET_ACKED; break;
    case 404: l = NET_CLEARED; break;
    default: return -1;
  }
  const int count = std::min<int32_t>(Db_getval(alog_network_count), DIM_ALRMN);
  // The walk starts one below alog_network_index and goes down through the ring; an index of 0 or
  // one out of range starts at the last slot.
  int slot = static_cast<int>(Db_getval(alog_network_index)) - 1;
  if (slot < 0 || slot >= DIM_ALRMN) slot = DIM_ALRMN - 1;
  // Only records of the wanted list are counted, so row 2 is the second match and not the second
  // record; a row below 1 never matches.
  int seen = 0;
  for (int k = 0; k < count; k++, slot = slot == 0 ? DIM_ALRMN - 1 : slot - 1)
    if (Net_matches(Net_byte(slot, 4), l) && ++seen == row) return slot;
  return -1;
}

void Get_alarm_title(int) {
  const int32_t list = Db_getval(list_dim1);
  Set_fld_text(Get_phrase(list == 0xFF   ? FPH_Cleared_Alarms
                          : list == 0xFE ? FPH_Acknowledged_Alarms
                                         : FPH_Active_Alarms));
}

void Get_alarm_log_str(int) {
  if (!alarm_view_link.log_line_text) return;
  const int row = Fld_row();
  const int filter = Db_getval(list_dim1);
  int pos = row, log_row = -1;
  switch (Shown_screen_number()) {
    case SCR_04_1001:
    case SCR_04_1007: pos = -row; break;
    case SCR_04_1004:
    case SCR_04_1005:
      pos = 0;
      log_row = Db_getval(alog_alarm_detail);
      break;
    case SCR_04_1003:
    // A row below 1 must not index list_pnum; DIM_ALRMS makes the range check below blank the
    // field.
    case SCR_04_1009: log_row = row >= 1 ? Db_getval(list_pnum, row) : DIM_ALRMS; break;
    default: break;
  }
  // A log position outside the ring is no row.
  if (log_row >= DIM_ALRMS || log_row < -1) return Set_fld_text("");
  core_text c;
  Set_fld_text(alarm_view_link.log_line_text(c.t, pos, Bnum(), log_row, filter));
}

void Get_alarm_state_str(int) {
  const int row = Fld_row();
  if (!alarm_view_link.config_line_text || row < 1) return;
  core_text c;
  Set_fld_text(alarm_view_link.config_line_text(c.t, row - 1, Bnum()));
}

void Get_alarm_tx_log_str(int) {
  // almi_cursor is the element written next (1..1000): the newest entry is
  // the element before it.
  const int32_t count = Db_getval(almi_count);
  int32_t e = Db_getval(almi_cursor) - 1;
  if (e < 1 || e > DIM_ALRMI) e = DIM_ALRMI;
  // Rows count from 1 (the newest), as the row condition counts them
  // against almi_count.
  const int32_t r = Fld_item() - 1;
  // With the cursor at 2 the newest entry is element 1; row 3 steps back twice, to DIM_ALRMI and
  // then DIM_ALRMI - 1. The steps stop at almi_count however large the row is.
  for (int32_t i = 0; i < r && i < count; i++) e = e == 1 ? DIM_ALRMI : e - 1;
  const uint32_t secs = static_cast<uint32_t>(Db_getval(almi_secs, e));
  int status = Db_getval(almi_stat, e);
  if (status < 0 || status > 18) status = 0;
  date_time dt{};
  Date_of_secs(&dt, secs);
  char d[24], t[24];
  Log_date_text(d, sizeof d, &dt, Db_getval(syst_mmiunits_date));
  Log_time_text(t, sizeof t, &dt, Db_getval(syst_mmiunits_time));
  Fld_printf("%s %s  %s", d, t, Get_list_phrase(LIS_ALARM_INFO, status));
}

// The field's bnum picks one part of the record: the text from byte 12, the date and time with the
// text from byte 53, or the text from byte 78 with the alarm's state.
void Get_network_alarm_log(int) {
  const int screen = Shown_screen_number();
  const int slot = Find_network_alarm(Fld_row(), screen);
  if (slot < 0) return Set_fld_text("");
  char text[NET_TEXT_LEN + 1];
  switch (Bnum()) {
    case 1:
      Net_text(text, slot, 12, NET_TEXT_LEN);
      text[40] = '\0';
      return Set_fld_text(text);
    case 2: {
      char line[41];
      // The parts are copied without their terminators onto blanks: date in columns 0..7, time in
      // 9..15, text in 16..39. A shorter part leaves blanks, which keeps the columns aligned.
      memset(line, ' ', 40);
      line[40] = '\0';
      // The seconds are stored low byte first: bytes 1, 2, 0, 0 give 513. The casts come before
      // the shifts so that a top byte of 128 or more does not overflow a signed int.
      const uint32_t secs = static_cast<uint32_t>(Net_byte(slot, 8)) |
                            static_cast<uint32_t>(Net_byte(slot, 9)) << 8 |
                            static_cast<uint32_t>(Net_byte(slot, 10)) << 16 |
                            static_cast<uint32_t>(Net_byte(slot, 11)) << 24;
      date_time dt{};
      Date_of_secs(&dt, secs);
      const int df = Db_getval(syst_mmiunits_date), tf = Db_getval(syst_mmiunits_time);
      char part[DATE_TEXT_SIZE];
      Format_date_time(part, &dt, 81, df, tf);
      memcpy(line, part, std::min<size_t>(strlen(part), 8));
      Format_date_time(part, &dt, 7, df, tf);
      memcpy(line + 9, part, std::min<size_t>(strlen(part), 7));
      Net_text(text, slot, 53, 25);
      memcpy(line + 16, text, std::min<size_t>(strlen(text), 24));
      return Set_fld_text(line);
    }
    case 3: {
      const int flags = Net_byte(slot, 4);
      Net_text(text, slot, 78, NET_TEXT_LEN);
      char line[64];
      // The star marks a cleared alarm that was acknowledged and appears on screen 04-0404 only.
      snprintf(line, sizeof line, "%s%s%s", text, screen % 10000 == 404 && (flags & 2) ? "*" : " ",
               flags & 1 ? Get_phrase(FPH_Trip) : " OK");
      return Set_fld_text(line);
    }
    default: return Set_fld_text("");
  }
}

void Get_alarm_phone_results(int) {
  // Fld_o counts from 1 and the link's dial index from 0, so only fields 1..8 get a text; others
  // are left as they are.
  const int row = Db_getval(alog_alarm_detail), d = Fld_o() - 1;
  if (!alarm_view_link.dial_time_text || row >= DIM_ALRMS || d < 0 || d > 7) return;
  core_text c;
  Set_fld_text(alarm_view_link.dial_time_text(c.t, row, d));
}

void Get_alarm_current_phone(int) {
  // Without the role function the unit counts as one that may show dialling; without the dial
  // function d is -1 and no star appears.
  const bool unit = mmi_task_link.is_role_unit ? mmi_task_link.is_role_unit() : true;
  const int d = alarm_view_link.current_dial_index ? alarm_view_link.current_dial_index() : -1;
  const bool dialling = unit && Db_getval(alog_count) != 0 && d >= 0 && d == Fld_o() - 1;
  Set_fld_text(dialling ? "*" : " ");
}

void Get_alarm_acknowledge(int) {
  const int row = Db_getval(alog_alarm_detail);
  if (!alarm_view_link.ack_text || row >= DIM_ALRMS) return;
  core_text c;
  Set_fld_text(alarm_view_link.ack_text(c.t, row, 4, Current_language()));
}
