// Put functions of the rooftop controller screens and the I/O node resets:
// the initialisation range and damper methods, the fan lockout, the remote
// setpoint input and the heat lockout; and the generic stores that take
// every index from the context.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/confirm_answer.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/act/rtc_puts.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "devices/node_commands.h"
#include "slib/phrase.h"

namespace {

constexpr int SENSOR_IN_USE_SECS = 5;

int32_t Value() { return edit_state.fld_val_buf.value; }
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }

// Damper method of air handler i as the controller's version understands it.
int Damper_method(int i) {
  // The damper method m picks the base value and, for m = 2, the economizer method e refines it: e
  // = 1 gives 3, e = 2 gives 8 on a newer controller, and other cases give 2. An m outside 0..3
  // ends as 66.
  const int32_t m = Db_getval(hvdm_cntl_mthd, i);
  const int32_t e = Db_getval(hvdm_econ_cntl_mthd, i);
  uint8_t rec[22] = {};
  const int32_t bp = Db_getval(rtc_addr, i);
  if (bp > 0) Db_geta(rec, octl_rtc_current_value2, IDX_BPINDEX, bp);
  // The version is a word at bytes 10 and 11, low byte first. Without an address rec stays zeroed,
  // so the controller counts as not newer and 8 and 9 are not chosen.
  const bool newer = (rec[10] | (rec[11] << 8)) > 116;
  int d;
  switch (m) {
    case 0: d = 0; break;
    case 1: d = 1; break;
    case 2: d = e == 1 ? 3 : (newer && e == 2) ? 8 : 2; break;
    case 3: d = newer ? 9 : 4; break;
    default: d = 66; break;
  }
  // The override sets bit 2 in the result: 1 becomes 5, 3 becomes 7 and 8 becomes 12. Method 3 is
  // left out, so its 4 or 9 goes through unchanged.
  if (m != 3 && Db_getval(hvdm_co2_override, i)) d |= 4;
  return d;
}

// Limits the upper end only: with 8 units, 12 becomes 8, while 0 or a negative number passes as it
// is.
int32_t Limited_to_units(int32_t v) {
  const int32_t n = Db_getval(hvac_num_of_ahu);
  return v > n ? n : v;
}

int Answer_cold_reset(int key) {
  return Answer_confirm_box(key, [] {
    // The node is read from list_dim1 when the question is answered, not when the box is opened.
    Send_rivo_node_command(2, Db_getval(list_dim1));
    Raise_refresh(4);
  });
}

// Whether the remote setpoint may come in on input v.
bool Setpoint_input_free(int32_t v) {
  if (v == 2) {
    if (Ctx(hvdh_type) != 0 && Ctx(hvdh_cntl_mthd) == 0 && Ctx(hvdh_sensor_use) != 2) return false;
    if (Condition_holds(VIF_RTC_CO2_config_or_override)) return false;
  } else if (v == 1) {
    const int32_t u = Ctx(hvac_clht_sensor_use);
    if (u == 1 || u == 2 || u == 4) return false;
  }
  // An input number other than 1 or 2, 0 included, is not checked against any sensor and is
  // accepted.
  return true;
}

}  // namespace

void Put_mmi_fld_ignoring_override(int i) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  // The pointer f is kept across the call, so the offset goes back to the same field even if the
  // put selects another one.
  const uint16_t o = f->o;
  f->o = 0;
  Put_mmi_fld(i);
  f->o = o;
}

void Put_ignoring_override_refresh(int i) {
  Put_mmi_fld_ignoring_override(i);
  Raise_refresh(4);
}

void Popup_RTC_init_dialog(int) {
  const int32_t n = Db_getval(hvac_num_of_ahu);
  // The methods are worked out before the dialog opens, so it starts from values that match the
  // present settings. Numbers without an existing unit are skipped.
  for (int32_t i = 1; i <= n; i++)
    if (Db_getval(hvac_ahu_exists, i)) Gl_putval(Damper_method(i), rtc_init_damp_cntl_mthd, i);
  Open_dialog_screen(Get_screen_rec(Find_screen_moi(SCR_99_0102)), 1);
}

void Set_RTC_init_start(int) {
  const int32_t v = Limited_to_units(Value());
  Gl_putval(v, octl_init_start);
  // Keeps start at or below stop by moving the other end: with the range 2..3, a start of 5 makes
  // it 5..5.
  if (Db_getval(octl_init_stop) < v) Gl_putval(v, octl_init_stop);
  Raise_refresh(4);
}

void Set_RTC_init_stop(int) {
  const int32_t v = Limited_to_units(Value());
  Gl_putval(v, octl_init_stop);
  // The mirror case: with the range 4..6, a stop of 2 makes it 2..2.
  if (v < Db_getval(octl_init_start)) Gl_putval(v, octl_init_start);
  Raise_refresh(4);
}

void Clear_fan_lockout(int) {
  Gl_putval(2, hvac_fan_status, IDX_CTX, edit_state.cur_dim);
  Raise_refresh(4);
}

void Save_RTC_remote_setpoint_adj(int) {
  if (Setpoint_input_free(Value())) {
    Gl_putval(Value(), rtc_target_adjust_input, IDX_CTX, edit_state.cur_dim);
  } else {
    // Nothing is stored on a refusal; the refresh below draws the stored input again.
    Show_phrase_msg(MPH_Sensor_in_use);
    Set_msg_timeout(SENSOR_IN_USE_SECS);
  }
  Raise_refresh(4);
}

void Request_Rivo_Cold_Reset(int) {
  Show_messagebox(-1, Answer_cold_reset, Get_phrase(MPH_Rivo_cold_reset_Q), "");
}

// Goes out at once, without the question that the cold reset asks first.
void Request_Rivo_Warm_Reset(int) { Send_rivo_node_command(1, Db_getval(list_dim1)); }

void Put_RTC_heat_lockout(int i) {
  const float v = Fld_float(edit_state.fld_val_buf);
  // Zero is refused and 100 is accepted. Written as a test for the good range, it also refuses a
  // NaN.
  if (v > 0.0f && v <= 100.0f) {
    Put_mmi_fld(i);
    return;
  }
  Show_refusal("lockout above 0 up to 100 only");
  Raise_refresh(4);
}
