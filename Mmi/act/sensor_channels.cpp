// Put functions of the degree-master and defrost-unit configuration pages:
// which sensor channel serves each function, the kind of sensor on a
// channel and its offset, and the anti-sweat duty cycles. A channel shared
// by several functions keeps one kind; the interlocks' channels are digital.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/refresh.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"

namespace {

constexpr int DM_DOOR_SWITCH = 7, DM_FUNCTIONS = 6;
constexpr int DM_DIGITAL = 3;
constexpr int DC_INTERLOCK1 = 17, DC_INTERLOCK2 = 18, DC_SENSORS = 16;
constexpr int DC_NA = 0, DC_DIGITAL = 2;
constexpr int DUTY_MSG_SECS = 2;

int32_t Value() { return edit_state.fld_val_buf.value; }
int Fld_o() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t Sg() { return edit_state.cur_dim[DK_SG]; }
int32_t Ct() { return edit_state.cur_dim[DK_CT]; }

int32_t Dm_channel(int f) { return Db_getval(rfdm_sensor_channel, Sg(), Ct(), f); }
int32_t Dm_type(int f) { return Db_getval(rfdm_sensor_type, Sg(), Ct(), f); }
void Set_dm_type(int f, int32_t t) { Gl_putval(t, rfdm_sensor_type, Sg(), Ct(), f); }

int32_t* Ctx() { return edit_state.cur_dim; }
int32_t Dc_channel(int f) { return Db_getval(rfdc_sensor_channel, IDX_CTX_NTH, Ctx(), f); }
void Set_dc_type(int32_t c, int32_t t) { Gl_putval(t, rfdc_sensor_type, IDX_CTX_NTH, Ctx(), c); }

// Functions 1..last (at most the sensors) on channel c.
int Dc_users(int last, int32_t c) {
  int k = 0;
  for (int i = 1; i <= last && i <= DC_SENSORS; i++)
    if (Dc_channel(i) == c) k++;
  return k;
}

bool Interlock(int o) { return o == DC_INTERLOCK1 || o == DC_INTERLOCK2; }

}  // namespace

void Put_DEGM_Channel_Num(int i) {
  const int o = Fld_o();
  const int32_t v = Value();
  if (v != 0) {
    if (o == DM_DOOR_SWITCH) {
      for (int f = 1; f <= DM_FUNCTIONS; f++)
        if (Dm_channel(f) == v) Set_dm_type(f, DM_DIGITAL);
    } else {
      for (int f = 1; f <= DM_FUNCTIONS; f++) {
        if (Dm_channel(f) != v) continue;
        Set_dm_type(o, Dm_type(f));
        break;
      }
    }
  }
  Save_and_force(i);
}

void Put_DEGM_Channel_Type(int i) {
  const int o = Fld_o();
  const int32_t c = Dm_channel(o);
  for (int f = 1; f <= DM_FUNCTIONS; f++)
    if (Dm_channel(f) == c) Set_dm_type(f, Value());
  Save_and_force(i);
}

// Minimum and maximum of each heater group: entries 1 and 2, 3 and 4, 5 and 6.
void Set_degm_ash_duty_cycle(int i) {
  const int o = Fld_o();
  if (o < 1 || o > 6) return;
  const bool is_min = o % 2 == 1;
  const int32_t other = Db_getval(rfdm_ash_duty_cycle, Sg(), Ct(), is_min ? o + 1 : o - 1);
  const int32_t v = Value();
  if (is_min ? v > other : v < other) {
    Show_phrase_msg_centred(is_min ? FPH_Invalid_Greater_than_max : FPH_Invalid_Less_than_min);
    Set_msg_timeout(DUTY_MSG_SECS);
    Raise_refresh(4);
    return;
  }
  Put_mmi_fld(i);
}

void Put_DCU_Channel_Num(int) {
  const int o = Fld_o();
  const int32_t v = Value();
  const int32_t a = Dc_channel(o);
  int k = 0;
  if (v == 0) {
    Gl_putval(0, rfdc_sensor_channel, IDX_CTX_NTH, Ctx(), o);
  } else if (!Interlock(o)) {
    if (Dc_channel(DC_INTERLOCK1) == v || Dc_channel(DC_INTERLOCK2) == v) {
      Raise_refresh(4);
      return;  // the old channel stays in use
    }
    Gl_putval(v, rfdc_sensor_channel, IDX_CTX_NTH, Ctx(), o);
  } else {
    for (int f = 1; f < o; f++)
      if (Dc_channel(f) == v) k++;
    if (k != 0) return;
    Gl_putval(v, rfdc_sensor_channel, IDX_CTX_NTH, Ctx(), o);
    Set_dc_type(v, DC_DIGITAL);
    Raise_refresh(4);
  }
  if (a != 0 && a != v) {
    k += Dc_users(o - 1, a);
    if (k == 0) {
      Set_dc_type(a, DC_NA);
      Raise_refresh(4);
    }
  }
}

void Put_DCU_Channel_Type(int) {
  const int o = Fld_o();
  const int32_t c = Dc_channel(o);
  if (c != 0) Set_dc_type(c, Interlock(o) ? DC_DIGITAL : Value());
  else edit_state.fld_val_buf.value = 0;
  Raise_refresh(4);
}

void Put_DCU_Channel_Offset(int) {
  const int32_t c = Dc_channel(Fld_o());
  if (c == 0) return;
  v_fld* f = edit_state.global_v_fld;
  const uint16_t pnum = f->pnum, bnum = f->bnum, o = f->o;
  // The offset of the channel, not of the function the row shows.
  f->pnum = rfdc_channel_offset;
  f->bnum = 0;
  f->o = static_cast<uint16_t>(c);
  Put_display_float(Fld_float(edit_state.fld_val_buf));
  f->pnum = pnum, f->bnum = bnum, f->o = o;
  Raise_refresh(4);
}
