// Conditions of the network alarm lists and the generic list screens that
// enter functions build (alarm configuration, board-point and node lists).
#include <algorithm>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

enum net_kind { NET_ACTIVE, NET_ACKED, NET_CLEARED };
// Bit 0 of the flags means active and bit 1 acknowledged. The acknowledged bit counts only while
// the alarm is active, so each record matches exactly one kind: 1 is active, 3 is acknowledged, 0
// and 2 are both cleared.
bool Net_matches(int flags, net_kind k) {
  const bool active = flags & 1, acked = flags & 2;
  switch (k) {
    case NET_ACTIVE: return active && !acked;
    case NET_ACKED: return active && acked;
    default: return !active;
  }
}
// The cap keeps the walk to one lap of the ring, so no record is visited twice.
int32_t Net_count() { return std::min<int32_t>(Db_getval(alog_network_count), DIM_ALRMN); }

// Visits the network records newest first: the one before alog_network_index.
template <class F>
void Walk_network(F visit) {
  int slot = static_cast<int>(Db_getval(alog_network_index)) - 1;
  // An index of 0 gives slot -1, which wraps to the last slot; an index beyond the ring lands
  // there too.
  if (slot < 0 || slot >= DIM_ALRMN) slot = DIM_ALRMN - 1;
  const int32_t n = Net_count();
  // Slots count from 0 but database entries from 1, hence slot + 1.
  for (int32_t k = 0; k < n; k++, slot = slot == 0 ? DIM_ALRMN - 1 : slot - 1)
    if (!visit(Db_getval(alog_network_data, slot + 1, 4) & 0xFF)) return;
}

// The field's item number is a position among the records of kind k, not among all records: item 2
// needs a second match, counted from the newest.
bool Have_network_alarm_of(net_kind k) {
  if (!Item_within(Net_count())) return false;
  const int32_t item = Fld_item();
  int32_t seen = 0;
  bool found = false;
  Walk_network([&](int flags) {
    if (Net_matches(flags, k) && ++seen == item) found = true;
    return !found;
  });
  return found;
}

// The generic list: its rows within the list's table.
int32_t List_rows() { return std::clamp<int32_t>(Db_getval(list_count), 0, DIM_CLIST); }
bool Item_listed() {
  const int32_t item = Fld_item();
  return item >= 1 && item <= List_rows();
}
int32_t Item_enable() { return Db_getval(list_enable, Fld_item()); }

}  // namespace

uint8_t Have_a_network_alarm(int) { return Item_within(Net_count()); }
uint8_t Have_an_acknowleged_network_alarm(int) { return Have_network_alarm_of(NET_ACKED); }
uint8_t Have_a_cleared_network_alarm(int) { return Have_network_alarm_of(NET_CLEARED); }
uint8_t Have_an_active_network_alarm(int) { return Have_network_alarm_of(NET_ACTIVE); }

uint8_t Have_more_network_alarm_pages(int) {
  // Indexed by net_kind, so a new kind needs a larger array.
  int32_t count[3] = {0, 0, 0};
  Walk_network([&](int flags) {
    for (net_kind k : {NET_ACTIVE, NET_ACKED, NET_CLEARED})
      if (Net_matches(flags, k)) count[k]++;
    // Never stops early, because the page check needs the full totals.
    return true;
  });
  const screen_rec* s = Get_screen_rec(screen_state.current_screen_moi);
  bool more = false;
  // Screens 402 to 404 each page over one kind; on any other screen the next page is cleared.
  switch (Screen_number(s) % 10000) {
    case 402: more = More_pages(count[NET_ACTIVE]); break;
    case 403: more = More_pages(count[NET_ACKED]); break;
    case 404: more = More_pages(count[NET_CLEARED]); break;
    default: break;
  }
  if (!more) Clear_next_page();
  return more;
}

// Not a pure test: a row past the end also clears the next page. Conditions that call Item_listed
// directly lack that effect.
uint8_t List_count(int) {
  if (Item_listed()) return 1;
  Clear_next_page();
  return 0;
}
uint8_t List_count_and_action_needed(int) { return Item_listed() && Item_enable() >= 2; }
uint8_t List_enable(int) {
  if (!Item_listed()) {
    Clear_next_page();
    return 0;
  }
  return Item_enable() != 0;
}
uint8_t List_cnt_and_alrm_enabled(int) {
  const int32_t e = Item_enable();
  return Call_vis_func(VIF_List_count) && e >= 2 && e <= 4;
}
// Not the plain negation of List_cnt_and_alrm_enabled: a row outside the list fails both.
uint8_t List_cnt_and_alrm_enabled_not(int) {
  const int32_t e = Item_enable();
  return Item_listed() && !(e >= 2 && e <= 4);
}
uint8_t Not_scanning(int) { return Db_getval(syst_io_network_status) == 0xFF; }
uint8_t List_not_scanning(int id) { return Call_vis_func(VIF_List_count) && Not_scanning(id); }
uint8_t Snmp_list_node_config_enable(int) {
  const int32_t item = Fld_item();
  return Item_listed() && Db_getval(smgt_solvo_select_node, item) != 0 &&
         Db_getval(smgt_solvo_detected_ip, item, 2) != 0;
}
// Has no upper limit, so a level of 5 passes here but fails List_cnt_and_alrm_enabled.
uint8_t List_cnt_and_S5_action(int) {
  return Item_listed() && Db_getval(acfg_use_s5_extra_action) != 0 && Item_enable() > 1;
}
uint8_t List_cnt_and_not_S5_action(int) {
  return Item_listed() && Db_getval(acfg_use_s5_extra_action) == 0 && Item_enable() > 1;
}
// A monitored defrost or digital input's alarm: only its rows take "If On"/"If Off".
uint8_t List_cnt_and_mon_input_alarm(int) {
  // An unlisted row yields 0, which lies outside 172 to 175 and so fails.
  const int32_t t = Item_listed() ? Db_getval(list_lkup, Fld_item()) : 0;
  return t >= 172 && t <= 175;
}
