// The put functions of the rooftop, HVAC-unit and sensor-channel screens are
// bound to their own ids: a screen field naming one runs that function, not
// the stand-in of a function not written yet.
#include <gtest/gtest.h>

#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi_tables.h"

// Checks that each listed put function sits in moi_table under its own id. The functions are
// declared here by hand, a macro turns each name into a row of id, address and text, and one test
// looks up every row's id and compares the stored pointer with the address. No put function is
// ever called, so the test needs no screen, database or fixture.
void Save_RTC_temp_cntl(int);
void Put_rtc_stages(int);
void Save_RTC_SI_type_cfg(int);
void Save_RTC_SI_config_state(int);
void Set_rtc_damper_lockout(int);
void Save_RTC_dmpr_ctrl(int);
void Save_RTC_dehumid_type(int);
void Set_RTC_cool_scrn(int);
void Set_RTC_heat_scrn(int);
void Set_RTC_dehumid_scrn(int);
void Put_ignoring_override_refresh(int);
void Popup_RTC_init_dialog(int);
void Set_RTC_init_start(int);
void Set_RTC_init_stop(int);
void Clear_fan_lockout(int);
void Save_RTC_remote_setpoint_adj(int);
void Request_Rivo_Cold_Reset(int);
void Request_Rivo_Warm_Reset(int);
void Put_RTC_heat_lockout(int);
void Reset_RTC_ro_auto_man(int);
void Put_RTC_oi_auto_man(int);
void Reset_RTC_oi_auto_man(int);
void Put_RTC_si_auto_man(int);
void Reset_RTC_si_auto_man(int);
void Put_RTC_si_offset(int);
void Put_RTC_si_current_val(int);
void Write_RTC_cool_target(int);
void Write_RTC_cool_predelay(int);
void Write_RTC_cool_postdelay(int);
void Write_RTC_cool_amb_lock(int);
void Write_RTC_cool_nsbk_ovr(int);
void Write_RTC_cool_nsbk_ofs(int);
void Write_RTC_cool_tgt_diff(int);
void Write_RTC_fan_clear(int);
void Write_RTC_filter_elapse(int);
void Put_DEGM_Channel_Num(int);
void Put_DEGM_Channel_Type(int);
void Set_degm_ash_duty_cycle(int);
void Put_DCU_Channel_Num(int);
void Put_DCU_Channel_Type(int);
void Put_DCU_Channel_Offset(int);
// These must match the real definitions: a declaration with other parameters would name a
// different overload, and the link would fail for want of its body.
void Check_for_no_cooling_stages(int);
void Put_cool_target(int);
void Aux_heat_save_num_stages(int);
void Aux_heat_save_low_fire_pos(int);
void Put_num_of_humidity_sensors(int);
void Put_num_of_dewpoint_sensors(int);
void Set_hvac_menu_screen(int);
void Set_hvac_cfg_screen(int);
void Put_ZEVOZ_channel_type(int);
void Put_ZEVOZ_channel_offset(int);
void Zevoz_channel_assign_limit(int);
void Zevoz_input_assign_limit(int);
void Zevoz_no_gas_valve(int);
void Zevoz_no_var_fan(int);
void Zevoz_setpoint_limiting(int);
void Put_and_warn(int);
void Put_emon_selected_for_demand(int);
void Put_CT_sets(int);
void Write_RTC_heat_target(int);
void Write_RTC_heat_predelay(int);
void Write_RTC_heat_postdelay(int);
void Write_RTC_heat_amb_lock(int);
void Write_RTC_heat_nsbk_ovr(int);
void Write_RTC_heat_nsbk_ofs(int);
void Write_RTC_heat_tgt_diff(int);
void Write_RTC_dehumid_predelay(int);
void Write_RTC_dehumid_postdelay(int);
void Write_RTC_dehumid_lo_limit(int);
void Write_RTC_dehumid_tgt_diff(int);
void Write_RTC_dehumid_nsbk_ofs(int);
void Write_RTC_filter_runtime(int);
// A declaration alone tests nothing; the function is checked only through its row in bound_puts.
// The two lists need not run in the same order, since each row is looked up by its id.
void Write_RTC_dehumid_target(int);

namespace {

// One expected binding. The rows are filled by position, so the member order has to stay in step
// with the BOUND macro.
struct bound_put {
  int id;
  void (*fn)(int);
  // Used only in failure messages, where a bare id would not tell which function is affected.
  const char* name;
};

// Builds all three members from one spelling, so id, function and text cannot drift apart:
// BOUND(Put_CT_sets) gives { PUF_Put_CT_sets, Put_CT_sets, "Put_CT_sets" }. A name without a
// matching PUF_ constant does not compile.
#define BOUND(n) \
  { PUF_##n, n, #n }

// The array takes its size from its rows and the test loops over all of them, so a new function
// needs just a declaration above and a row here, with no count or end marker to update.
const bound_put bound_puts[] = {
    BOUND(Save_RTC_temp_cntl),
    BOUND(Put_rtc_stages),
    BOUND(Save_RTC_SI_type_cfg),
    BOUND(Save_RTC_SI_config_state),
    BOUND(Set_rtc_damper_lockout),
    BOUND(Save_RTC_dmpr_ctrl),
    BOUND(Save_RTC_dehumid_type),
    BOUND(Set_RTC_cool_scrn),
    BOUND(Set_RTC_heat_scrn),
    BOUND(Set_RTC_dehumid_scrn),
    BOUND(Put_ignoring_override_refresh),
    BOUND(Popup_RTC_init_dialog),
    BOUND(Set_RTC_init_start),
    BOUND(Set_RTC_init_stop),
    BOUND(Clear_fan_lockout),
    BOUND(Save_RTC_remote_setpoint_adj),
    BOUND(Request_Rivo_Cold_Reset),
    BOUND(Request_Rivo_Warm_Reset),
    BOUND(Put_RTC_heat_lockout),
    BOUND(Reset_RTC_ro_auto_man),
    BOUND(Put_RTC_oi_auto_man),
    BOUND(Reset_RTC_oi_auto_man),
    BOUND(Put_RTC_si_auto_man),
    BOUND(Reset_RTC_si_auto_man),
    BOUND(Put_RTC_si_offset),
    BOUND(Put_RTC_si_current_val),
    BOUND(Write_RTC_cool_target),
    BOUND(Write_RTC_cool_predelay),
    BOUND(Write_RTC_cool_postdelay),
    BOUND(Write_RTC_cool_amb_lock),
    BOUND(Write_RTC_cool_nsbk_ovr),
    BOUND(Write_RTC_cool_nsbk_ofs),
    BOUND(Write_RTC_cool_tgt_diff),
    BOUND(Write_RTC_fan_clear),
    BOUND(Write_RTC_filter_elapse),
    BOUND(Put_DEGM_Channel_Num),
    BOUND(Put_DEGM_Channel_Type),
    BOUND(Set_degm_ash_duty_cycle),
    BOUND(Put_DCU_Channel_Num),
    BOUND(Put_DCU_Channel_Type),
    BOUND(Put_DCU_Channel_Offset),
    BOUND(Check_for_no_cooling_stages),
    BOUND(Put_cool_target),
    BOUND(Aux_heat_save_num_stages),
    BOUND(Aux_heat_save_low_fire_pos),
    BOUND(Put_num_of_humidity_sensors),
    BOUND(Put_num_of_dewpoint_sensors),
    BOUND(Set_hvac_menu_screen),
    BOUND(Set_hvac_cfg_screen),
    BOUND(Put_ZEVOZ_channel_type),
    BOUND(Put_ZEVOZ_channel_offset),
    BOUND(Zevoz_channel_assign_limit),
    BOUND(Zevoz_input_assign_limit),
    BOUND(Zevoz_no_gas_valve),
    BOUND(Zevoz_no_var_fan),
    BOUND(Zevoz_setpoint_limiting),
    BOUND(Put_and_warn),
    BOUND(Put_emon_selected_for_demand),
    BOUND(Put_CT_sets),
    BOUND(Write_RTC_heat_target),
    BOUND(Write_RTC_dehumid_target),
    BOUND(Write_RTC_heat_predelay),
    BOUND(Write_RTC_heat_postdelay),
    BOUND(Write_RTC_heat_amb_lock),
    BOUND(Write_RTC_heat_nsbk_ovr),
    BOUND(Write_RTC_heat_nsbk_ofs),
    BOUND(Write_RTC_heat_tgt_diff),
    BOUND(Write_RTC_dehumid_predelay),
    BOUND(Write_RTC_dehumid_postdelay),
    BOUND(Write_RTC_dehumid_lo_limit),
    BOUND(Write_RTC_dehumid_tgt_diff),
    BOUND(Write_RTC_dehumid_nsbk_ofs),
    BOUND(Write_RTC_filter_runtime),
};

TEST(NodePutIds, EachIdRunsItsOwnFunction) {
  // One test covers the whole table, so each check prints the row's name to show which binding
  // failed.
  for (const bound_put& b : bound_puts) {
    const int i = Moi_slot_index(b.id);
    // A negative index means the id has no slot. The assertion leaves the test at once, which
    // keeps the next line from reading before the start of moi_table; later rows then go
    // unchecked.
    ASSERT_GE(i, 0) << b.name;
    // Compares addresses, since all the functions share one signature and a swapped pair would
    // still compile. If the id of Write_RTC_heat_target led to Write_RTC_cool_target, the pointers
    // would differ here. A mismatch does not stop the loop, so several wrong bindings show up in
    // one run.
    EXPECT_EQ(moi_table[i].fn, b.fn) << b.name;
  }
}

}  // namespace
