// Conditions of the list screens that enter functions build besides the
// alarm lists: leak detectors and their zones, miscellaneous conversions,
// board-point and case lists, the units of the store, evaporators and
// duplicate addresses.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

// Tests whether list rows and page links apply by comparing a position, built from page and field
// number, with a count. Detectors, conversions and velkors take their count from the database;
// board points, evaporators and duplicates take it from screen_state, which must be filled before
// these conditions run.
int32_t Detectors() { return Db_getval(glob_leak_number_of_detectors); }
bool Yoko_row() { return Db_getval(glob_leak_type, Fld_o()) == 1; }
int32_t Page_item() { return (screen_state.page_num - 1) * screen_state.flds_per_page + Fld_o(); }

}  // namespace

uint8_t Number_of_leak_detectors(int) { return Fld_o() <= Detectors(); }
uint8_t No_yokos_at_all(int) {
  // One detector of type 1 settles the answer; with no detectors the loop does not run and the
  // result is 1.
  for (int d = 1; d <= Detectors(); d++)
    if (Db_getval(glob_leak_type, d) == 1) return 0;
  return 1;
}
uint8_t Leak_is_IR_F4_R(int) { return Db_getval(glob_leak_type, edit_state.cur_dim[DK_LEAK]) == 2; }
uint8_t Yokogawa(int) { return Yoko_row(); }
uint8_t Yokogawa_not(int) { return !Yoko_row(); }
uint8_t Yoko_and_num_leak(int) { return Fld_o() <= Detectors() && Yoko_row(); }
uint8_t Not_Yoko_and_num_leak(int) { return Fld_o() <= Detectors() && !Yoko_row(); }
uint8_t Yokogawa_zones(int) {
  return Db_getval(glob_leak_monitor_zone, edit_state.cur_dim[DK_LEAK], Fld_o()) != 0;
}
uint8_t Yokogawa_error(int) {
  return Db_getval(glob_leak_system_error, edit_state.cur_dim[DK_LEAK]) != 0;
}
uint8_t Number_of_misc_conv(int) { return Item_within(Db_getval(mis_conv_count)); }

uint8_t Have_an_velkor(int) { return Page_item() <= Db_getval(syst_num_of_velkors); }
uint8_t Have_more_velkors(int) {
  const bool more = More_pages(Db_getval(syst_num_of_velkors));
  // Sets the link as well as clearing it, whereas Have_more_service_pages only clears.
  if (more) Set_next_page(Screen_moi(SCR_08_0101));
  else Clear_next_page();
  return more;
}
uint8_t First_case_on_circuit(int) {
  const screen_lists_rec& l = screen_state.lists;
  if (Page_item() > l.bdpt_list_len) return 0;
  // Rows count from 1 and the array from 0: with ten fields a page, field 3 on page index 1 gives
  // k = 12.
  const int k = Get_page_index() * screen_state.flds_per_page + Fld_o() - 1;
  return k >= 0 && k < l.bdpt_list_len && l.bdpt_list[k].node_type == 1;
}
uint8_t Have_more_service_pages(int) {
  const bool more = More_pages(screen_state.lists.bdpt_list_len);
  if (!more) Clear_next_page();
  return more;
}
uint8_t Number_of_evaporators(int) {
  return Get_page_index() * 10 + Fld_o() < screen_state.lists.evap_num;
}
uint8_t Number_of_duplicates(int) {
  // Twelve rows a page: with 14 duplicates, page index 1 shows fields 1 and 2.
  return Get_page_index() * 12 + Fld_o() <= screen_state.numDupes;
}
