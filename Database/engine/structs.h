// Record parameters: the descriptors of their fields, the accessors that read
// and write one field as an integer, a float, text or raw bytes, and the
// conversion of a record's multi-byte fields to and from the big-endian order
// of messages and saved streams. Records are little-endian in the database.
#pragma once
#include <cstddef>
#include <cstdint>

// Field types (the database data types, plus a 4-byte tenths value that only
// the byte-order conversion knows).
enum : uint8_t {
  FT_U8 = 0,
  FT_U16 = 1,
  FT_TENTHS = 2,
  FT_S16 = 3,
  FT_S32 = 4,
  FT_TEXT = 5,
  FT_TENTHS4 = 15,
};

struct fld_def {
  uint8_t offset;  // byte offset in the record
  uint8_t size;    // 1, 2, 4 or the text length
  uint8_t vkind;   // value kind; selects the display conversion of tenths
  uint8_t ftype;   // FT_*
  uint8_t item;    // not read by the accessors
  uint8_t shift;   // right shift of a bit field
  uint16_t mask;   // bit field mask, applied before the shift; 0: the whole field
};

struct struct_def {
  const fld_def* fields;
  uint8_t count;
};

// The descriptor of a record parameter (the dictionary's extra field); null
// for an undefined number or a parameter that is not a record.
const struct_def* Db_struct_of(int32_t pnum);
// Field n (1-based) of a descriptor, null when there is none.
const fld_def* Db_struct_field(const struct_def* sd, int n);

int32_t Db_struct_get_int(const uint8_t* rec, const fld_def* f);
float Db_struct_get_float(const uint8_t* rec, const fld_def* f);
// 0, or 5 (DB_TYPE) for a field the accessor does not write (text).
int Db_struct_put_int(int32_t v, uint8_t* rec, const fld_def* f);
int Db_struct_put_float(float x, uint8_t* rec, const fld_def* f);
// Text: the field's bytes with its last byte set to NUL (out holds f->size bytes).
void Db_struct_get_text(char* out, const uint8_t* rec, const fld_def* f);
void Db_struct_get_raw(uint8_t* out, const uint8_t* rec, const fld_def* f);
int Db_struct_put_text(const char* text, uint8_t* rec, const fld_def* f);
int Db_struct_put_raw(const uint8_t* bytes, uint8_t* rec, const fld_def* f);

// Reverses the byte order of every 2- and 4-byte field that lies within the
// first len bytes, in place. 0, or 5 when the descriptor is missing.
int Db_swap_struct(uint8_t* rec, const struct_def* sd, int len);

// The display text of field n: tenths through the display units of the field's
// value kind, other numbers as integers, text as stored.
void Db_struct_field_text(char* out, size_t size, const uint8_t* rec, const struct_def* sd, int n);

// The descriptors of the dictionary's record parameters.
extern const struct_def sd_refr_suct_dewpt, sd_rtc_init_sched, sd_wkrt_other_real_time_clock,
    sd_wkrt_store_hours, sd_hvac_ct_nvostatus, sd_hvac_ct_nvotemps, sd_hvac_ct_nvochanvals,
    sd_hvac_ct_nvocfgresp, sd_lite_cutler_breaker_timing, sd_octl_rtc_current_value2,
    sd_octl_rtc_current_value, sd_octl_dc_status, sd_octl_dc_system_temps, sd_octl_dc_input_val1,
    sd_octl_dc_input_val2, sd_octl_dc_status_out, sd_octl_zmx_current_value,
    sd_octl_dm_update_value, sd_octl_dm_current_value, sd_dbsy_module_list, sd_dbsy_point_list,
    sd_audu_ymdhm_auth, sd_audt_blocks, sd_dbsy_rivo_status, sd_dbsy_rivo_mod_status,
    sd_dbsy_global_command, sd_cal_formula_line, sd_hist_sram_info, sd_hist_sram_heap_info,
    sd_octl_rtc_current_value3;

// Which descriptor each record parameter takes, by name; ended by a null name.
struct struct_use {
  const char* parm;
  const struct_def* desc;
  uint8_t size;  // element size of the parameter
};
extern const struct_use struct_uses[];
