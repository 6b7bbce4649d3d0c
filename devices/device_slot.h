// Device description slots: ten descriptions of generic field devices, each
// a base copy (the file with its base modifications) and a working copy (the
// base with the user's overrides). Slots are numbered 0..9 here; parameters
// and callers outside name them 1..10.
#pragma once
#include <cstdint>

#include "Database/engine/dim_sizes.h"

enum {
  DEV_SLOTS = 10,
  DEV_PARMS = 300,
  DEV_ALARMS = 500,
  DEV_XML = 100,
  DEV_LISTS = 40,
  DEV_LIST_ITEMS = 101,
  DEV_BOOL_CODES = 10,
  DEV_ID_LEN = 13,
  DEV_NAME_LEN = 16,
  DEV_FILE_LEN = 17,
  DEV_GROUP_TEXT = 32,
  DEV_PARM_NAME = 20,
  DEV_ALARM_TEXT = 40,
  DEV_ITEM_TEXT = 16,
  DEV_LANG_COLUMNS = 7,
  DEV_QUILL_LIST = 30,
};

struct dev_u16_list8 {
  uint8_t count;
  uint16_t v[8];
};
struct dev_u16_list30 {
  uint8_t count;
  uint16_t v[DEV_QUILL_LIST];
};

// Designated parameters of the device's kind. The evaporator, pack and HVAC
// variants share their first 107 bytes (a description fills one variant; a
// tag of another overwrites the same storage): read them through the
// accessors of device_designation.h.
struct device_designations {
  uint8_t shared[108];
  uint8_t status_char_list, reg_state_list;
  uint16_t reg_status_parm[4], case_temp_parm[4], case_status_parm[4], case_cutin_parm[4];
  uint16_t case_cutout_parm[4], case_setpoint_parm[4], case_diff_parm[4], max_defrost_parm[4];
  uint16_t clean_ctrl_parm, clean_mode_parm;
  dev_u16_list30 case_alarm_list[4], temp_alarm_hi_list[4], temp_alarm_lo_list[4];
  uint16_t defrost_parm, defrost_off_parm, light_parm, nightsb_parm, inject_on_parm;
  uint16_t defrost_relays_parm, defrost_start_parm, defrost_hold_parm, dewpoint_parm;
  uint16_t status_nsb_parm, status_fan_parm, status_ash_parm, status_light_parm, status_door_parm;
  uint8_t mlc_target_type;
  uint16_t eev_type[2];
  uint16_t demand_defrost_parm;
  uint8_t wr_target_type, alarm_set_type;
};

struct dev_bool_info {
  uint8_t count;
  uint16_t value1, value2;
  uint8_t codes[DEV_BOOL_CODES];
  uint8_t present;
};

struct dev_xml_name {
  char name[DEV_PARM_NAME + 1];
  uint16_t parm;
  char text[DEV_PARM_NAME + 1];
};

struct dev_text_list {
  uint8_t count;
  int32_t value[DEV_LIST_ITEMS];
  char text[DEV_LIST_ITEMS][DEV_ITEM_TEXT + 1];
  char name[DEV_ITEM_TEXT + 1];
};

struct dev_work_list {
  uint8_t count;
  int32_t value[DEV_LIST_ITEMS];
  char text[DEV_LIST_ITEMS][DEV_ITEM_TEXT + 1];
};

struct device_desc_slot {
  char device_id[DEV_ID_LEN + 1];
  char device_name[DEV_NAME_LEN + 1];
  char file_name[DEV_FILE_LEN + 1];
  uint16_t main_switch_parm;
  uint8_t service_pin_value;
  uint16_t heartbeat_parm;
  uint8_t edf_loaded;
  uint16_t category, subcategory;
  uint8_t loaded;
  uint16_t group_count;
  char group_text[DIM_GROUP][DEV_GROUP_TEXT + 1];
  uint16_t group_flags[DIM_GROUP];
  uint16_t param_count;
  char param_name[DEV_PARMS][DEV_PARM_NAME + 1];
  int32_t param_value[DEV_PARMS], param_min[DEV_PARMS], param_max[DEV_PARMS];
  uint16_t param_addr[DEV_PARMS], param_subaddr[DEV_PARMS];
  uint16_t io_offset[DEV_PARMS];
  dev_bool_info bool_info;
  uint32_t io_offset_count;
  uint16_t xml_count;
  dev_xml_name xml[DEV_XML];
  uint8_t param_xml[DEV_PARMS];
  char param_mark[DEV_PARMS];
  char param_type[DEV_PARMS];
  uint8_t param_group[DEV_PARMS];
  uint8_t param_decimals[DEV_PARMS];
  char param_access[DEV_PARMS];
  uint8_t param_flag3[DEV_PARMS], param_flag4[DEV_PARMS];
  uint8_t param_hidden[DEV_PARMS], param_hist[DEV_PARMS];
  uint8_t param_list[DEV_PARMS], param_unit[DEV_PARMS], param_extra[DEV_PARMS];
  uint8_t summary_set_count;
  uint16_t summary_set[48];
  uint8_t summary_msr_count;
  uint16_t summary_msr[48];
  uint16_t poll_index[50], poll_period[50];
  uint8_t poll_priority[52];
  dev_u16_list30 quill_alarm_list;
  dev_u16_list8 oi_bdpt, si_bdpt, ro_bdpt;
  uint8_t vo_bdpt_count;
  uint16_t vo_bdpt[4];
  uint8_t alarms_loaded;
  uint16_t mirex_alarm_a[DEV_ALARMS], mirex_alarm_b[DEV_ALARMS];
  uint16_t alarm_count;
  char alarm_text[DEV_ALARMS][DEV_ALARM_TEXT + 1];
  uint8_t alarm_setting[DEV_ALARMS];
  uint8_t mirex_alarms_present;
  uint16_t list_entry_count;
  dev_text_list text_list[DEV_LISTS];
  int32_t work_param_value[DEV_PARMS];
  uint8_t work_param_hidden[DEV_PARMS], work_param_hist[DEV_PARMS];
  uint8_t work_alarm_setting[DEV_ALARMS];
  char work_param_name[DEV_PARMS][DEV_PARM_NAME + 1];
  char work_alarm_text[DEV_ALARMS][DEV_ALARM_TEXT + 1];
  char work_group_text[DIM_GROUP][DEV_GROUP_TEXT + 1];
  dev_work_list work_text_list[DEV_LISTS];
  device_designations designations;
};

extern device_desc_slot device_slots[DEV_SLOTS];

// A 16-bit word of the designations' shared bytes, as the description stored it.
uint16_t Designation_word(const device_designations& g, int word);
// The evaporator variant's parameter (1..300) holding the device's section
// count; anything else when the description names none.
int Sections_parm(const device_designations& g);

// 0, or -1 for a slot above 9; the whole slot becomes zero.
int Clear_device_slot(int slot);
// Copies the base copy into the working copy (all entries, whatever the counts).
void Restore_device_slot_base(int slot);
// Text column 0..6 of a display language: 1..6 give themselves, others 0.
int Get_language_index(int language);

// Values of the description in the unit's units: bar to psi, degrees C to
// degrees F, kelvin to F differences; computed in single precision and cut
// toward zero. The scaled form is for tenths (and hundredths) values.
int32_t Unit_convert_scaled(int32_t value, int unit);
int32_t Unit_convert_whole(int32_t value, int unit);
// Float to int32 toward zero, held inside the range; NaN gives 0 (values
// come from files).
int32_t Cut_float(float f);

// Device kinds recognised by the slot's device id; slot numbers 1..10.
bool Is_dt_stat_device(int slot_no);
bool Is_dt_stat0A_device(int slot_no);
bool Is_dt_stat12_device(int slot_no);
bool Is_distech_munters_carrier(int slot_no);
bool Is_munters_device(int slot_no);
bool Is_lennox_device(int slot_no);
bool Is_carrier_device(int slot_no);
bool Is_w52t_device(int slot_no);
bool Is_w52t9200_device(int slot_no);
