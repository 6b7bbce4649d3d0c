// Conditions of lighting zones, their schedules, photocells, dimmers and
// relays, the lighting panels, manager overrides and holidays.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

// Decides which lighting fields, rows and pages apply, mostly by reading parameters through Ctx,
// which indexes them with the dimensions of the edit context. Conditions build on one another,
// either by direct call or through Is, which runs one by its VIF id. Row conditions combine the
// field's number with the page and compare the result with a configured count. A few conditions
// also act: Holidays_in_next_page can clear the next-page link, and Lite_zone_type,
// Number_of_relays and Lite_no_auto_rotate can relabel the field being drawn, so calling them from
// another condition can change the screen.
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
bool Is(int id) { return Call_vis_func(id); }
int32_t Screen() { return Screen_number(edit_state.current_screen); }

// Zone kinds: two kinds of lighting panel and the unit's own outputs.
constexpr int32_t ZONE_QX = 1;
// Zone states the status fields follow.
constexpr int32_t ZS_SWITCH = 4, ZS_TIMED_ON = 9, ZS_SHUTDOWN = 14;
// Alarm actions from "normal" up ask for the action fields.
constexpr int32_t ACTION_NORMAL = 2;
constexpr int HOLIDAYS = 8, HOLIDAYS_PER_PAGE = 2, ZONES_PER_PAGE = 10, SCHEDS_PER_PAGE = 2;
// Phrases of the fields that read differently for panel zones.
constexpr int PH_KEEP_RELAY_ON = 279, PH_KEEP_POINT_ON = 280;
constexpr int PH_SELECT_RELAY = 2982, PH_SELECT_POINT = 2983;
constexpr int PH_NUM_CONTROL_POINTS = 2278, PH_CONTROL_POINTS = 690;
constexpr int PH_USER_DEF = 3517;

// Any type other than ZONE_QX counts as a panel zone, 0 included, so a new zone type would fall on
// the panel side of these tests.
bool Panel_zone() { return Ctx(lite_zone_type) != ZONE_QX; }
int32_t Relays() { return Ctx(lite_num_of_relays); }
int32_t Scheds() { return Ctx(lite_num_of_scheds); }
bool Action_at_least_normal(int32_t p) { return Ctx(p) >= ACTION_NORMAL; }
// Bounded above, unlike Action_at_least_normal: an action of 5 passes that test but not this one,
// so the two cannot be swapped.
bool Action_alarming(int32_t p) {
  const int32_t a = Ctx(p);
  return a >= 2 && a <= 4;
}
// Relabels the field being drawn when it shows phrase from.
void Relabel_if(int from, int to) {
  // The phrase test leaves fields with other texts alone when they share the condition, and the
  // null test lets the condition run while no field is being drawn.
  if (edit_state.global_v_fld && edit_state.global_v_fld->phrase == from) Relabel_fld(to);
}
int32_t Panels() { return Db_getval(lite_num_of_panels) + Db_getval(lite_num_of_cutlers); }
// The panel list's node types start at element 2 (row r at r + 1).
// The panel list's node type: a lighting panel (Square D) or a Cutler panel.
point_type Panel_type() { return Pt_of_row(Db_getval(list_nodetype, Fld_o() + 1)); }

}  // namespace

// ---- manager overrides and holidays ----------------------------------------
uint8_t Number_of_overrides(int) { return Row_within(Db_getval(movr_number_of_overrides)); }
// The holiday of the field's row: its pages hold as many holidays as their
// enter function says (two on the store information, three on the
// schedules' page), so the row and its values name the same holiday.
static int32_t Holiday_of_row() {
  // Falls back to two a page while the screen gives no rows per page. With three a page, field 2
  // on page index 1 is holiday 2 + 1 * 3 = 5; with the fallback it is holiday 4.
  const int per = screen_state.flds_per_page > 0 ? screen_state.flds_per_page : HOLIDAYS_PER_PAGE;
  return Fld_o() + Get_page_index() * per;
}
uint8_t Number_of_holidays(int) {
  const int32_t k = Holiday_of_row();
  // The range test comes first so that syst_hol_config is read only for holidays 1 to 8.
  return k >= 1 && k <= HOLIDAYS && Db_getval(syst_hol_config, k) != 0;
}
uint8_t Holidays_in_next_page(int) {
  const int32_t k = Holiday_of_row();
  // Past the last holiday there is nothing to read, so the link is cleared without touching
  // syst_hol_config. With two a page, field 1 on page index 4 gives 9 and ends here.
  if (k > HOLIDAYS) {
    Clear_next_page();
    return 0;
  }
  if (Db_getval(syst_hol_config, k) != 0) return 1;
  Clear_next_page();
  return 0;
}
uint8_t Override_switch_set(int) { return Ctx(lite_override_switch_enabl) != 0; }
uint8_t Burglar_override_set(int) { return Ctx(lite_override_burglar_enabl) != 0; }
uint8_t Timed_override_or_shutdown(int) {
  // The meaning depends on the screen: SCR_06_0503 follows the manager override's timed setting,
  // the next two need both the shutdown input and the timed shutdown, and on other screens the
  // answer is 0.
  switch (Screen()) {
    case SCR_06_0503: return Ctx(movr_timed_override_enable) != 0;
    case SCR_03_0305:
    case SCR_03_0103:
      return Ctx(lite_shutdown_input_enabl) != 0 && Ctx(lite_timed_shutdown_enable) != 0;
    default: return 0;
  }
}
uint8_t Is_shutdown_input_enable(int) { return Ctx(lite_shutdown_input_enabl) != 0; }
uint8_t Zones_included_in_override(int) {
  // Type 2 covers zones and units, so it passes here and in Units_included_in_override; type 0
  // passes only here and type 1 only there.
  const int32_t t = Ctx(movr_type);
  return t == 0 || t == 2;
}
uint8_t Zones_included_but_not_all(int) {
  return Is(VIF_Zones_included_in_override) && Ctx(movr_all_zones_enable) == 0;
}
uint8_t Units_included_in_override(int) {
  const int32_t t = Ctx(movr_type);
  return t == 1 || t == 2;
}
uint8_t Units_included_but_not_all(int) {
  return Is(VIF_Units_included_in_override) && Ctx(movr_all_units_enable) == 0;
}

// ---- schedules -----------------------------------------------------------------
uint8_t This_lite_sched_exists(int) {
  if (Get_page_index() > 4) return 0;
  return Item_within(Scheds());
}
uint8_t Lighting_schedules_in_next_page(int) {
  // Stops one page earlier than This_lite_sched_exists: at page index 4 that condition can still
  // pass, while this one gives 0.
  if (Get_page_index() > 3) return 0;
  return Item_within(Scheds());
}
uint8_t Any_light_schedules(int) { return Scheds() != 0; }
uint8_t Lite_need_any_sched_type(int) {
  return Ctx(lite_failsafe_enable) != 0 || Is(VIF_Dimmer_use_NSB) || Scheds() != 0;
}
uint8_t Lite_or_dimr_NSB_sched(int) {
  return Is(VIF_This_lite_sched_exists) || Is(VIF_No_lite_but_dimr_NSB_sched);
}
// With the dimmer's night setback the list has one row after the schedules.
uint8_t Show_more_lite_scheds(int) {
  // Pages before the schedules are taken off through page_offset, so p counts schedule pages from
  // 1.
  const int32_t p = screen_state.page_num - screen_state.page_offset;
  const int32_t n = Scheds();
  // The setback row makes the list one longer, hence <= instead of <. With 4 schedules and p = 2,
  // 4 < 4 ends the list, but with setback 4 <= 4 leads on to the page holding item 5.
  return Is(VIF_Dimmer_use_NSB) ? SCHEDS_PER_PAGE * p <= n : SCHEDS_PER_PAGE * p < n;
}
uint8_t No_lite_but_dimr_NSB_sched(int) {
  // The setback row directly follows the last schedule; with no schedules it is item 1.
  return Is(VIF_Dimmer_use_NSB) && Fld_item() == Scheds() + 1;
}
uint8_t Out_failsafe_and_no_more_scheds(int) {
  return Ctx(lite_failsafe_enable) != 0 && !Is(VIF_This_lite_sched_exists);
}

// ---- zones -------------------------------------------------------------------
uint8_t Zone_name_is_user_defined(int) {
  // Compares the phrase the list gives for the type, not the type's number, so the test does not
  // depend on where the user-defined entry stands in the list.
  return Get_list_phrase_id(LIS_LIGHTING_ZONE, Ctx(lite_zone_name_type)) == PH_USER_DEF;
}
uint8_t Number_of_lighting_zones(int) {
  const int pi = Get_page_index();
  // Page indexes count from 0, so four pages of ten can be shown: field 10 on page index 3 is zone
  // 40.
  if (pi > 3) return 0;
  return pi * ZONES_PER_PAGE + Fld_o() <= Db_getval(lite_num_of_zones);
}
uint8_t Lighting_zones_in_next_page(int) { return Number_of_lighting_zones(0); }
// Panel zones are driven through panel points, not relays: the count field
// says so.
uint8_t Lite_zone_type(int) {
  if (Panel_zone()) {
    if (Screen() == SCR_03_0305) Relabel_fld(PH_NUM_CONTROL_POINTS);
    else if (Screen() == SCR_03_0102) Relabel_fld(PH_CONTROL_POINTS);
  }
  // The field is shown for both zone kinds; the condition is there for its relabelling.
  return 1;
}
uint8_t Lite_zone_is_QX(int) { return !Panel_zone(); }
uint8_t Lite_zone_is_QX_and_no_dimr(int) { return !Panel_zone() && !Is(VIF_Dimmer_out_enab); }
uint8_t Lite_zone_not_QX_and_cfgd(int) { return Panel_zone() && Relays() != 0; }
uint8_t Lite_zone_not_QX_and_cfgd_action(int) {
  return Panel_zone() && Relays() != 0 && Action_at_least_normal(alml_zone);
}
uint8_t Lite_zone_in_delay(int) { return Ctx(lite_delay_time_left) != 0; }
uint8_t Lite_zone_in_timed_ovrd(int) {
  const int32_t s = Ctx(lite_zone_status);
  return s == ZS_SWITCH || s == ZS_TIMED_ON;
}
uint8_t Lite_zone_brkr_alrm_enab(int) { return Action_alarming(alml_zone); }
uint8_t Lite_zone_cfgd_brkr_not_enab(int) {
  // Passes for a configured panel zone whose action is 0, 1 or above 4, since only 2 to 4 count as
  // alarming.
  return Is(VIF_Lite_zone_not_QX_and_cfgd) && !Is(VIF_Lite_zone_brkr_alrm_enab);
}
uint8_t Lite_zone_not_QX_cfgd_and_S5(int) {
  // This and the next condition split Lite_zone_not_QX_and_cfgd_action by
  // acfg_use_s5_extra_action, so at most one of the two passes.
  return Panel_zone() && Relays() != 0 && Db_getval(acfg_use_s5_extra_action) != 0 &&
         Action_at_least_normal(alml_zone);
}
uint8_t Lite_zone_not_QX_cfgd_and_not_S5(int) {
  return Panel_zone() && Relays() != 0 && Db_getval(acfg_use_s5_extra_action) == 0 &&
         Action_at_least_normal(alml_zone);
}
uint8_t Lighting_timed_on(int) { return Lite_zone_in_timed_ovrd(0); }
uint8_t Lighting_timed_or_shtdwn_on(int) {
  // The shutdown state counts only with timed shutdown enabled; the two timed override states
  // count regardless of it.
  return Lite_zone_in_timed_ovrd(0) ||
         (Ctx(lite_timed_shutdown_enable) != 0 && Ctx(lite_zone_status) == ZS_SHUTDOWN);
}

// ---- photocells ----------------------------------------------------------------
uint8_t Photocell_used(int) { return Ctx(lite_photo_type) != 0; }
uint8_t Photocell_in(int) { return Ctx(lite_photo_type) == 1; }
uint8_t Photocell_out(int) { return Ctx(lite_photo_type) == 2; }
uint8_t Photocell_in_or_out(int) { return Photocell_in(0) || Photocell_out(0); }
uint8_t Photocell_sky(int) { return Ctx(lite_photo_type) == 3; }
uint8_t Photocell_and_this_relay_used(int) { return Photocell_used(0) && Row_within(Relays()); }
uint8_t Photo_out_and_ctrl_pt(int) { return Photocell_out(0) && Relays() != 0; }
uint8_t Photocell_used_or_ctrl_pt(int) { return Photocell_used(0) || Relays() != 0; }
uint8_t Photocell_used_and_ctrl_pt(int) { return Photocell_used(0) && Relays() != 0; }
uint8_t Share_photocells(int) {
  return Db_getval(lite_num_of_zones) != 0 && Db_getval(lite_share_photocells) != 0;
}
uint8_t Share_photocells_and_zone_inside(int) { return Share_photocells(0) && Photocell_in(0); }

// ---- dimmer --------------------------------------------------------------------
uint8_t Dimmer_use_NSB(int) { return Ctx(lite_dimmer_use_nsb) != 0; }
uint8_t Dimmer_out_enab(int) { return Ctx(lite_dimmer_enable) != 0; }
uint8_t Dimmer_out_enab_need_action(int) {
  return Dimmer_out_enab(0) && Action_at_least_normal(alml_zone_dimr_flt);
}
// An action of 1 passes here but is too low for Dimmer_out_alrm_enab, which takes 2 to 4, and for
// Dimmer_out_enab_need_action, which takes 2 and up and also needs the dimmer output enabled.
uint8_t Dimmer_out_any_alrm_enab(int) { return Ctx(alml_zone_dimr_flt) != 0; }
uint8_t Dimmer_out_alrm_enab(int) { return Action_alarming(alml_zone_dimr_flt); }
// Not a plain negation of Dimmer_out_alrm_enab: with the dimmer output disabled this gives 0
// whatever the action is.
uint8_t Dimmer_out_alrm_not_enab(int) { return Dimmer_out_enab(0) && !Dimmer_out_alrm_enab(0); }
uint8_t Dimmer_out_enab_and_not_sky(int) { return Dimmer_out_enab(0) && !Photocell_sky(0); }
uint8_t Dimmer_out_enab_and_sky(int) { return Dimmer_out_enab(0) && Photocell_sky(0); }
uint8_t Dimmer_out_in_NSB(int) { return Ctx(lite_dimmer_in_nsb) != 0; }
uint8_t Dimmer_out_enab_and_S5(int) {
  return Dimmer_out_enab(0) && Db_getval(acfg_use_s5_extra_action) != 0 &&
         Action_at_least_normal(alml_zone_dimr_flt);
}
uint8_t Dimmer_out_enab_and_not_S5(int) {
  return Dimmer_out_enab(0) && Db_getval(acfg_use_s5_extra_action) == 0 &&
         Action_at_least_normal(alml_zone_dimr_flt);
}

// ---- relays or panel points ------------------------------------------------------
uint8_t Number_of_relays(int) {
  if (Panel_zone()) Relabel_if(PH_KEEP_RELAY_ON, PH_KEEP_POINT_ON);
  return Row_within(Relays());
}
uint8_t Number_of_relays_and_not_PWRLK(int) { return !Panel_zone() && Row_within(Relays()); }
uint8_t Lite_zone_has_ctrl_pt(int) { return Relays() != 0; }
// The same row test as Number_of_relays, without its relabelling.
uint8_t This_lite_relay_used(int) { return Row_within(Relays()); }
uint8_t Lite_keep_relay_on(int) { return Relays() >= 1 && Ctx(lite_keep_a_relay_on) != 0; }
uint8_t Lite_no_auto_rotate(int) {
  if (Panel_zone()) Relabel_if(PH_SELECT_RELAY, PH_SELECT_POINT);
  return Relays() >= 1 && Ctx(lite_keep_a_relay_on) != 0 && Ctx(lite_auto_rotate) == 0;
}

// ---- lighting panels -------------------------------------------------------------
uint8_t Number_of_lps(int) { return Panels() >= Fld_o(); }
uint8_t SquareD_AS_type(int) {
  // The count is tested first so that Panel_type looks up a node type only for rows within the
  // panel list.
  return Panels() >= Fld_o() && Panel_type() == PT_LP && Db_getval(lite_powerlink_type) == 0;
}
uint8_t Number_of_lps_and_not_cutler(int) { return Panels() >= Fld_o() && Panel_type() == PT_LP; }
uint8_t Number_of_lps_and_cutler(int) { return Panels() >= Fld_o() && Panel_type() == PT_CH; }
uint8_t Not_SquareD_AS_type(int) { return Number_of_lps_and_cutler(0); }
uint8_t Any_lps_and_light_zones(int) {
  return (Db_getval(lite_num_of_panels) != 0 || Db_getval(lite_num_of_cutlers) != 0) &&
         Number_of_lighting_zones(0);
}
// Counts only the first panel kind: with Cutler panels alone this gives 0, though
// Any_lps_and_light_zones can still pass.
uint8_t Sqd_lightpanel(int) { return Db_getval(lite_num_of_panels) != 0; }
