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

enum : int32_t { AHU = 0, RTU = 1, RTC = 2, SC4 = 3, CT_A = 4, CT_B = 5, CARRIER = 6, GENERIC = 7 };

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

void Pick_hvac_setting_screen(int32_t* screen) {
  int32_t s = 0;
  switch (Method()) {
    case AHU:
    case RTU:
      s = Cool_stages()                      ? 20102
          : Is(VIF_Have_aux_heating)         ? 20202
          : Ctx(hvht_num_of_htrm_stages) > 0 ? 20205
          : Is(VIF_Use_dehumidification)     ? 20302
                                             : 0;
      break;
    case RTC:
      s = Cool_stages() || Is(VIF_RTC_uses_anlg_temp_cntl) ? 20132
          : Is(VIF_Have_any_heating)                       ? 20232
          : Is(VIF_Use_dehumidification)                   ? 20332
                                                           : 0;
      break;
    case SC4:
      s = Cool_stages()                  ? 20710
          : Is(VIF_Have_any_heating)     ? 20709
          : Is(VIF_Use_dehumidification) ? 20702
          : Cond_fans()                  ? 20705
                                         : 0;
      break;
    case CARRIER: s = 21231; break;
    case GENERIC:
      if (edit_state.cur_dim[DK_DFILE] == 0) {
        edit_state.cur_dim[DK_DFILE] = 1;
        s = 20001;
      } else s = Is(VIF_Munters_device) ? 21069 : 0;
      break;
    default: break;
  }
  *screen = s;
}

void Pick_hvac_schedule_screen(int32_t* screen) {
  int32_t s = 0;
  const int32_t m = Method();
  if (m == AHU || m == RTU || m == SC4)
    s = Is(VIF_Use_damper)                ? 20110
        : Is(VIF_Night_setback_4_Cooling) ? 20103
        : Is(VIF_Night_setback_4_Heating) ? 20203
        : Is(VIF_Night_setback_4_dehum)   ? 20708
                                          : 0;
  *screen = s;
}

void Pick_hvac_status_screen(int32_t* screen, uint8_t overview) {
  switch (Method()) {
    case AHU:
    case RTU:
      if (Is(VIF_Number_of_cooling_stages_not_zero)) *screen = 20101;
      else if (Is(VIF_Have_aux_heating)) *screen = 20201;
      else if (Ctx(hvht_num_of_htrm_stages) > 0) *screen = 20204;
      else if (Is(VIF_Use_dehumidification)) *screen = Is(VIF_Use_desiccant_wheel) ? 20311 : 20301;
      else *screen = 20401;
      break;
    case RTC:
      *screen = Cool_stages() || Is(VIF_RTC_uses_anlg_temp_cntl) ? 20131
                : Is(VIF_Have_any_heating)                       ? 20231
                : Is(VIF_Use_dehumidification)                   ? 20331
                : Is(VIF_Use_damper)                             ? 20304
                                                                 : 20303;
      break;
    case SC4:
      *screen = Cool_stages()                  ? 20101
                : Is(VIF_Have_any_heating)     ? 20706
                : Is(VIF_Use_dehumidification) ? 20707
                : Cond_fans()                  ? 20703
                                               : 20401;
      break;
    case CT_A:
    case CT_B: *screen = overview ? 21220 : 20003; break;
    case CARRIER: *screen = overview ? 21230 : 20004; break;
    case GENERIC:
      Default_dfile();
      *screen = Is(VIF_Munters_device)      ? 21067
                : Is(VIF_Lennox_device)     ? 21068
                : Is(VIF_CarrierUPC_device) ? 21087
                : Is(VIF_Distech_device)    ? 21064
                                            : 21065;
      break;
    default: break;
  }
}

void Pick_hvac_device_cfg_screen(int32_t* screen) {
  if (Method() != GENERIC || edit_state.cur_dim[DK_DFILE] == 0) return;
  *screen = Is(VIF_Munters_device)      ? 21070
            : Is(VIF_Lennox_device)     ? 21071
            : Is(VIF_CarrierUPC_device) ? 21080
                                        : 21061;
}

int32_t Hvac_status_screen() {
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
