// The table of value initialisers, the factory password setting, the modem
// strings and the source revisions.
#include "Database/initialisers.h"

#include <cstring>

#include "Database/pnums.h"
#include "platform/log.h"

// clang-format off
#define QX_INIT(fn) int fn(put_ctx* ctx);
// The table below takes the address of each of these functions, so a new initialiser has to be
// declared, here or in a header, before its row compiles. The signature must match the table's
// function type. One function can serve several parameters: Init_keep_default, Init_today_mmddyy
// and Init_syst_dst_time are declared once and stand in more than one row.
QX_INIT(Init_parm_addr) QX_INIT(Init_parm_count) QX_INIT(Init_refr_accum_small_adj)
QX_INIT(Init_refr_accum_medium_diff) QX_INIT(Init_refr_accum_medium_adj)
QX_INIT(Init_refr_accum_large_diff) QX_INIT(Init_refr_accum_large_adj) QX_INIT(Init_refr_suct_dewpt)
QX_INIT(Init_rfsg_edited_name) QX_INIT(Init_rfcd_split_name) QX_INIT(Init_hvcd_stage_sp)
QX_INIT(Init_hvac_ct_nvotemps) QX_INIT(Init_hvac_ct_nvochanvals) QX_INIT(Init_hvac_ct_occupied_setpoint)
QX_INIT(Init_hvac_ct_unoccupied_setpoint) QX_INIT(Init_hvac_ct_lockout_setpoint)
QX_INIT(Init_lite_cutler_breaker_timing) QX_INIT(Init_octl_rtc_current_value) QX_INIT(Init_octl_dc_status)
QX_INIT(Init_octl_dc_system_temps) QX_INIT(Init_octl_dc_input_val1) QX_INIT(Init_octl_dc_input_val2)
QX_INIT(Init_octl_dc_status_out) QX_INIT(Init_octl_dm_update_value) QX_INIT(Init_octl_dm_current_value)
QX_INIT(Init_parm_number) QX_INIT(Init_parm_dim1) QX_INIT(Init_parm_dim2) QX_INIT(Init_parm_dim3)
QX_INIT(Init_parm_is) QX_INIT(Init_parm_esize) QX_INIT(Init_quik_prl) QX_INIT(Init_quik_new_db_time)
QX_INIT(Init_quik_QX_neuron_id) QX_INIT(Init_quik_sQX_fname8) QX_INIT(Init_syst_pvcs_revision)
QX_INIT(Init_keep_default) QX_INIT(Init_syst_QX_cpu_type) QX_INIT(Init_syst_uconn_info)
QX_INIT(Init_syst_num_of_velkors) QX_INIT(Init_syst_address_of_velkor) QX_INIT(Init_today_mmddyy)
QX_INIT(Init_syst_acct_codes) QX_INIT(Init_syst_dst_sf_week) QX_INIT(Init_syst_dst_time)
QX_INIT(Init_syst_dst_fb_month) QX_INIT(Init_syst_dst_fb_week) QX_INIT(Init_syst_connect_origin)
QX_INIT(Init_syst_si_current_value_deadband) QX_INIT(Init_syst_io_network_status)
QX_INIT(Init_syst_comm_timeout_std) QX_INIT(Init_syst_auth_cs_name) QX_INIT(Init_syst_auth_cs_pass)
QX_INIT(Init_syst_auth_cs_level) QX_INIT(Init_syst_auth_cs_level_name) QX_INIT(Init_syst_auth_cs_level_bits)
QX_INIT(Init_rese_reset_count) QX_INIT(Init_comm_init_string) QX_INIT(Init_comm_phone_dial_command)
QX_INIT(Init_audt_is_here) QX_INIT(Init_audt_lang_enabl) QX_INIT(Init_cal_formula_line)
QX_INIT(Init_mis_conv_name) QX_INIT(Init_empty_text) QX_INIT(Init_acfg_action_sel)
QX_INIT(Init_acfg_action_dly) QX_INIT(Init_acfg_action_use) QX_INIT(Init_alms_battery_low)
#undef QX_INIT
// clang-format on

#define E(p, fn) \
  { p, #fn, &fn }
                                                                                    const init_entry
    db_initialisers[] = {
        E(parm_addr, Init_parm_addr),
        E(parm_count_pnum, Init_parm_count),
        E(refr_accum_small_adj, Init_refr_accum_small_adj),
        E(refr_accum_medium_diff, Init_refr_accum_medium_diff),
        E(refr_accum_medium_adj, Init_refr_accum_medium_adj),
        E(refr_accum_large_diff, Init_refr_accum_large_diff),
        E(refr_accum_large_adj, Init_refr_accum_large_adj),
        E(refr_suct_dewpt, Init_refr_suct_dewpt),
        E(rfsg_edited_name, Init_rfsg_edited_name),
        E(rfcd_split_name, Init_rfcd_split_name),
        E(hvcd_stage_sp, Init_hvcd_stage_sp),
        E(hvac_ct_nvotemps, Init_hvac_ct_nvotemps),
        E(hvac_ct_nvochanvals, Init_hvac_ct_nvochanvals),
        E(hvac_ct_occupied_setpoint, Init_hvac_ct_occupied_setpoint),
        E(hvac_ct_unoccupied_setpoint, Init_hvac_ct_unoccupied_setpoint),
        E(hvac_ct_lockout_setpoint, Init_hvac_ct_lockout_setpoint),
        E(lite_cutler_breaker_timing, Init_lite_cutler_breaker_timing),
        E(octl_rtc_current_value, Init_octl_rtc_current_value),
        E(octl_dc_status, Init_octl_dc_status),
        E(octl_dc_system_temps, Init_octl_dc_system_temps),
        E(octl_dc_input_val1, Init_octl_dc_input_val1),
        E(octl_dc_input_val2, Init_octl_dc_input_val2),
        E(octl_dc_status_out, Init_octl_dc_status_out),
        E(octl_dm_update_value, Init_octl_dm_update_value),
        E(octl_dm_current_value, Init_octl_dm_current_value),
        E(parm_number, Init_parm_number),
        E(parm_dim1, Init_parm_dim1),
        E(parm_dim2, Init_parm_dim2),
        E(parm_dim3, Init_parm_dim3),
        E(parm_is, Init_parm_is),
        E(parm_esize, Init_parm_esize),
        E(quik_prl, Init_quik_prl),
        E(quik_new_db_time, Init_quik_new_db_time),
        E(quik_QX_neuron_id, Init_quik_QX_neuron_id),
        E(quik_sQX_fname8, Init_quik_sQX_fname8),
        E(syst_pvcs_revision, Init_syst_pvcs_revision),
        E(syst_mmiunits_pres, Init_keep_default),
        E(syst_mmiunits_temp, Init_keep_default),
        E(syst_mmiunits_time, Init_keep_default),
        E(syst_mmiunits_date, Init_keep_default),
        E(syst_QX_cpu_type, Init_syst_QX_cpu_type),
        E(syst_uconn_info, Init_syst_uconn_info),
        E(syst_num_of_velkors, Init_syst_num_of_velkors),
        E(syst_address_of_velkor, Init_syst_address_of_velkor),
        E(syst_database_clear_date, Init_today_mmddyy),
        E(syst_acct_codes, Init_syst_acct_codes),
        E(syst_dst_sf_week, Init_syst_dst_sf_week),
        E(syst_dst_sf_time, Init_syst_dst_time),
        E(syst_dst_fb_month, Init_syst_dst_fb_month),
        E(syst_dst_fb_week, Init_syst_dst_fb_week),
        E(syst_dst_fb_time, Init_syst_dst_time),
        E(syst_connect_origin, Init_syst_connect_origin),
        E(syst_si_current_value_deadband, Init_syst_si_current_value_deadband),
        E(syst_io_network_status, Init_syst_io_network_status),
        E(syst_comm_timeout_std, Init_syst_comm_timeout_std),
        E(syst_auth_cs_name, Init_syst_auth_cs_name),
        E(syst_auth_cs_pass, Init_syst_auth_cs_pass),
        E(syst_auth_cs_level, Init_syst_auth_cs_level),
        E(syst_auth_cs_level_name, Init_syst_auth_cs_level_name),
        E(syst_auth_cs_level_bits, Init_syst_auth_cs_level_bits),
        E(rese_reset_count, Init_rese_reset_count),
        E(erro_clear_date, Init_today_mmddyy),
        E(comm_init_string, Init_comm_init_string),
        E(comm_phone_dial_command, Init_comm_phone_dial_command),
        E(audt_is_here, Init_audt_is_here),
        E(audt_lang_enabl, Init_audt_lang_enabl),
        E(cal_formula_line, Init_cal_formula_line),
        E(mis_conv_name, Init_mis_conv_name),
        E(ethe_master_name, Init_empty_text),
        E(acfg_action_sel, Init_acfg_action_sel),
        E(acfg_action_dly, Init_acfg_action_dly),
        E(acfg_action_dur, Init_keep_default),
        E(acfg_action_dur_uom, Init_keep_default),
        E(acfg_action_stop, Init_keep_default),
        E(acfg_action_use, Init_acfg_action_use),
        E(acfg_buzz_led_oab_state_use, Init_keep_default),
        E(alms_battery_low, Init_alms_battery_low),
        {0, nullptr, nullptr},
};
#undef E

// Finds the initialiser by walking the table from the top, so the order of rows matters only when
// a parameter is listed twice: the first row wins and the second is never reached. A parameter
// without a row gives null, which the caller has to test before calling through the result.
init_fn Db_initialiser_of(int32_t pnum) {
  // The closing row has parameter number 0 and ends the loop. A lookup of 0 therefore returns null
  // and never matches that row.
  for (const init_entry* e = db_initialisers; e->pnum; ++e)
    if (e->pnum == pnum) return e->fn;
  // Null means that the table holds no initialiser for the parameter, which is an ordinary answer
  // and is not logged.
  return nullptr;
}

// ---- Factory password ---------------------------------------------------------

namespace {

// This length sizes the buffer, bounds the digit check, places the terminator test and sets the
// copy length. The built-in default spells out its characters one by one, so it has to be changed
// together with this number.
constexpr int PASS_DIGITS = 5;
// The array is wrapped in a struct because plain arrays cannot be assigned; the reset below relies
// on copying the whole text with one assignment. The extra byte holds the terminating zero.
struct pass_text {
  char c[PASS_DIGITS + 1];
};
// The setting's built-in default, used until the settings file gives another.
constexpr pass_text kFactoryPassDefault = {{'8', '0', '7', '3', '1', 0}};
// The one copy in force. It is private to this source file and changes only through the set and
// reset functions below, so it holds five digits and a terminator at every return from them.
pass_text factory_pass = kFactoryPassDefault;

}  // namespace

// Hands out the address of the live buffer, not a copy. After a later set or reset the same
// pointer shows the new digits, so a caller that needs the earlier text must copy it first.
const char* Db_factory_password() { return factory_pass.c; }

// Accepts exactly PASS_DIGITS decimal digits and nothing before or after them. The whole text is
// checked before the first byte is stored, so a refused text leaves the password in force
// untouched.
bool Db_set_factory_password(const char* text) {
  // A null text fails here, and the tests that follow are all guarded by ok, so the pointer is not
  // read.
  bool ok = text != nullptr;
  // The loop stops at the first character that is not a digit. For "123" the terminator at index 3
  // fails the test, so nothing beyond the end of a short text is read.
  for (int i = 0; ok && i < PASS_DIGITS; ++i) ok = text[i] >= '0' && text[i] <= '9';
  // Only reached with five digits in place, so index 5 may be read. In "123456" it holds '6' and
  // the text is refused as too long.
  if (ok) ok = text[PASS_DIGITS] == 0;
  if (!ok) {
    // The line names the setting's key and the required length but leaves out the refused text.
    Log_printf("%s: the factory password must be %d digits; the setting is ignored\n",
               FACTORY_PASS_KEY, PASS_DIGITS);
    return false;
  }
  // Copies six bytes, the five digits and the terminator just verified, so the buffer remains a
  // proper C string.
  std::memcpy(factory_pass.c, text, PASS_DIGITS + 1);
  return true;
}

// Puts the built-in digits back by struct assignment, terminator included. Pointers returned
// earlier by Db_factory_password stay valid and show the default from then on.
void Db_reset_factory_password() { factory_pass = kFactoryPassDefault; }

// ---- Modem strings ------------------------------------------------------------

const char* Comm_default_init_string(int modem_type) {
  // Entry i serves modem type i + 1, so the order of the strings is part of the meaning and equal
  // strings must stay as separate entries. A doubled backslash in the source is a single one in
  // the text sent. The literals live as long as the program, so callers may keep the pointer.
  static const char* const strings[12] = {
      "AT&FEQV1X4&C1&D2S0=1\\Q0\\J0\\N7%B16",
      "AT&FEQV1X4&C1&D2S0=1&K0&Q0",
      "AT&FEQV1X4&C1&D2S0=1&K0&Q0",
      "AT",
      "AT",
      "AT",
      "AT&FEQV1X4&C1&D2S0=1&K0W0&W0&W1",
      "AT&FEQV1X4&C1&D2S0=1&K0W0&W0&W1",
      "AT&FEQV1X4&M4&K0&A0&B1&W0&W1",
      "AT&FEQV1X4&C1&D2S0=1&K0W0\\N3",
      "ATE0Q0V1S0=001",
      "AT&FEQV1X4&C1&D2S0=1&K0W0\\N3",
  };
  // The range is tested before the subtraction is used as an index: type 1 reads entry 0, type 12
  // reads entry 11, and types 0 or 13 give an empty string. The result is never null, so it can be
  // used as text directly.
  return modem_type >= 1 && modem_type <= 12 ? strings[modem_type - 1] : "";
}

// ---- Source revisions -----------------------------------------------------------

const pvcs_entry pvcs_revisions[NUM_PVCS] = {
    {"winqx.cpp", "$Revision: 1.0 $"},    {"tasks.cpp", "$Revision: 1.0 $"},
    {"router.cpp", "$Revision: 1.0 $"},   {"msgbuf.cpp", "$Revision: 1.0 $"},
    {"ktimer.cpp", "$Revision: 1.0 $"},   {"datetime.cpp", "$Revision: 1.0 $"},
    {"dict.cpp", "$Revision: 1.0 $"},     {"db_get.cpp", "$Revision: 1.0 $"},
    {"db_put.cpp", "$Revision: 1.0 $"},   {"index_codes.cpp", "$Revision: 1.0 $"},
    {"bp_addr.cpp", "$Revision: 1.0 $"},  {"initialisers.cpp", "$Revision: 1.0 $"},
    {"structs.cpp", "$Revision: 1.0 $"},  {"vkinds.cpp", "$Revision: 1.0 $"},
    {"db_trace.cpp", "$Revision: 1.0 $"}, {"phrase.cpp", "$Revision: 1.0 $"},
    {"settings.cpp", "$Revision: 1.0 $"}, {"session.cpp", "$Revision: 1.0 $"},
};
