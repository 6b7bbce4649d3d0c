// The air-handler screen pickers: the conditions of the unit in the context
// are tried in order and the first that holds decides the screen.
#include "Mmi/act/hvac_pickers.h"
#include "Mmi/act/act_common.h"

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

// Chooses the status, settings, schedule and configuration screens of an air handler. Each picker
// switches on or tests the control method of the unit in edit_state.cur_dim, then tries its
// conditions in a fixed order, so the order of the tests is the priority of the functions. The
// pickers write through a pointer, and the Hvac_ functions at the end wrap three of them to return
// the number. For generic devices the settings and status pickers may also change the context, by
// filling an empty DK_DFILE.
enum : int32_t { AHU = 0, RTU = 1, RTC = 2, SC4 = 3, CT_A = 4, CT_B = 5, CARRIER = 6, GENERIC = 7 };

// Hands over the whole context and lets IDX_CTX select the indices, whereas Method and Cond_fans
// index by the air handler directly.
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }

bool Is(int id) { return Condition_holds(id); }

int32_t Method() { return Db_getval(hvac_cntl_mthd, edit_state.cur_dim[DK_AH]); }
bool Cool_stages() { return Ctx(hvcl_num_of_cool_stages) != 0; }
bool Cond_fans() { return Db_getval(hvac_num_cond_fans, edit_state.cur_dim[DK_AH]) != 0; }

// A generic-device unit entered without a description slot gets slot 1.
void Default_dfile() {
  if (edit_state.cur_dim[DK_DFILE] == 0) edit_state.cur_dim[DK_DFILE] = 1;
}

}  // namespace

// Stores a result on every path, so the caller's old value is lost and methods without a case,
// such as CT_A and CT_B, give 0. A unit with both cooling stages and dehumidification gets the
// cooling page, since cooling is tried first.
void Pick_hvac_setting_screen(int32_t* screen) {
  int32_t s = 0;
  switch (Method()) {
    case AHU:
    case RTU:
      s = Cool_stages()                      ? SCR_02_0102
          : Is(VIF_Have_aux_heating)         ? SCR_02_0202
          : Ctx(hvht_num_of_htrm_stages) > 0 ? SCR_02_0205
          : Is(VIF_Use_dehumidification)     ? SCR_02_0302
                                             : 0;
      break;
    case RTC:
      s = Cool_stages() || Is(VIF_RTC_uses_anlg_temp_cntl) ? SCR_02_0132
          : Is(VIF_Have_any_heating)                       ? SCR_02_0232
          : Is(VIF_Use_dehumidification)                   ? SCR_02_0332
                                                           : 0;
      break;
    case SC4:
      s = Cool_stages()                  ? SCR_02_0710
          : Is(VIF_Have_any_heating)     ? SCR_02_0709
          : Is(VIF_Use_dehumidification) ? SCR_02_0702
          : Cond_fans()                  ? SCR_02_0705
                                         : 0;
      break;
    case CARRIER: s = SCR_02_1231; break;
    case GENERIC:
      // A unit without a slot is given slot 1 and goes to SCR_02_0001. When called again with that
      // slot still set, the picker takes the other branch.
      if (edit_state.cur_dim[DK_DFILE] == 0) {
        edit_state.cur_dim[DK_DFILE] = 1;
        s = SCR_02_0001;
      } else s = Is(VIF_Munters_device) ? SCR_02_1069 : 0;
      break;
    default: break;
  }
  *screen = s;
}

void Pick_hvac_schedule_screen(int32_t* screen) {
  int32_t s = 0;
  const int32_t m = Method();
  // Other methods, RTC among them, keep s at 0.
  if (m == AHU || m == RTU || m == SC4)
    s = Is(VIF_Use_damper)                ? SCR_02_0110
        : Is(VIF_Night_setback_4_Cooling) ? SCR_02_0103
        : Is(VIF_Night_setback_4_Heating) ? SCR_02_0203
        : Is(VIF_Night_setback_4_dehum)   ? SCR_02_0708
                                          : 0;
  *screen = s;
}

// The old value of *screen is the fallback: Set_hvac_menu_screen passes the field's own target and
// keeps it if no case applies. The overview flag matters for CT_A, CT_B and CARRIER alone.
void Pick_hvac_status_screen(int32_t* screen, uint8_t overview) {
  switch (Method()) {
    case AHU:
    case RTU:
      if (Is(VIF_Number_of_cooling_stages_not_zero)) *screen = SCR_02_0101;
      else if (Is(VIF_Have_aux_heating)) *screen = SCR_02_0201;
      else if (Ctx(hvht_num_of_htrm_stages) > 0) *screen = SCR_02_0204;
      else if (Is(VIF_Use_dehumidification))
        *screen = Is(VIF_Use_desiccant_wheel) ? SCR_02_0311 : SCR_02_0301;
      else *screen = SCR_02_0401;
      break;
    case RTC:
      *screen = Cool_stages() || Is(VIF_RTC_uses_anlg_temp_cntl) ? SCR_02_0131
                : Is(VIF_Have_any_heating)                       ? SCR_02_0231
                : Is(VIF_Use_dehumidification)                   ? SCR_02_0331
                : Is(VIF_Use_damper)                             ? SCR_02_0304
                                                                 : SCR_02_0303;
      break;
    case SC4:
      *screen = Cool_stages()                  ? SCR_02_0101
                : Is(VIF_Have_any_heating)     ? SCR_02_0706
                : Is(VIF_Use_dehumidification) ? SCR_02_0707
                : Cond_fans()                  ? SCR_02_0703
                                               : SCR_02_0401;
      break;
    case CT_A:
    case CT_B: *screen = overview ? SCR_02_1220 : SCR_02_0003; break;
    case CARRIER: *screen = overview ? SCR_02_1230 : SCR_02_0004; break;
    case GENERIC:
      // Done before the device conditions are tried, so they are evaluated with a slot in the
      // context.
      Default_dfile();
      *screen = Is(VIF_Munters_device)      ? SCR_02_1067
                : Is(VIF_Lennox_device)     ? SCR_02_1068
                : Is(VIF_CarrierUPC_device) ? SCR_02_1087
                : Is(VIF_Distech_device)    ? SCR_02_1064
                                            : SCR_02_1065;
      break;
    default: break;
  }
}

void Pick_hvac_device_cfg_screen(int32_t* screen) {
  // Unlike the status picker, this one does not fill an empty slot.
  if (Method() != GENERIC || edit_state.cur_dim[DK_DFILE] == 0) return;
  *screen = Is(VIF_Munters_device)      ? SCR_02_1070
            : Is(VIF_Lennox_device)     ? SCR_02_1071
            : Is(VIF_CarrierUPC_device) ? SCR_02_1080
                                        : SCR_02_1061;
}

int32_t Hvac_status_screen() {
  // The 0 is needed, because the status picker may return without storing anything.
  int32_t s = 0;
  Pick_hvac_status_screen(&s, 0);
  return s;
}
int32_t Hvac_settings_screen() {
  int32_t s = 0;
  Pick_hvac_setting_screen(&s);
  return s;
}
int32_t Hvac_schedule_screen() {
  int32_t s = 0;
  Pick_hvac_schedule_screen(&s);
  return s;
}
