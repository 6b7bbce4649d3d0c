/*
 * Holds row tables and small state with the reset that clears them; evaporator rows count from 1,
 * so an empty list has its end mark in row 1.
 */
#include "Mmi/core/screen_lists.h"

#include <cstring>

bdpt_row bdpt_list[BDPT_LIST_MAX];
uint8_t bdpt_list_len;
evap_row evap_list[EVAP_LIST_MAX + 2];
uint16_t evap_num = 1;
int32_t current_evaporator = 1;
int32_t auth_code_entered[3];
char mmi_filepath[MMI_FILEPATH_SIZE];

void Reset_screen_lists() {
  std::memset(bdpt_list, 0, sizeof bdpt_list);
  bdpt_list_len = 0;
  std::memset(evap_list, 0, sizeof evap_list);
  evap_list[1].type = EVAP_END;
  evap_num = 1;
  current_evaporator = 1;
  std::memset(auth_code_entered, 0, sizeof auth_code_entered);
  mmi_filepath[0] = '\0';
}
