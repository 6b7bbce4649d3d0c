// The field layouts of the dictionary's record parameters, fields in field-number
// order: {offset, size, value kind, field type, item, shift, mask}.
#include "Database/engine/structs.h"
#include "Database/vkind_ids.h"

namespace {

// Dew points of the suction groups.
const fld_def f_refr_suct_dewpt[6] = {
    {0, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {2, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {4, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {6, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {8, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {10, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
};

// Schedule entry: on and off time, two flags.
const fld_def f_rtc_init_sched[4] = {
    {0, 2, VK_WTIME, FT_U16, 0, 0, 0},
    {2, 2, VK_WTIME, FT_U16, 0, 0, 0},
    {4, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {5, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Time of day and day code.
const fld_def f_wkrt_other_real_time_clock[2] = {
    {0, 2, VK_WTIME, FT_U16, 0, 0, 0},
    {2, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Opening and closing time, day code.
const fld_def f_wkrt_store_hours[3] = {
    {0, 2, VK_WTIME, FT_U16, 0, 0, 0},
    {2, 2, VK_WTIME, FT_U16, 0, 0, 0},
    {4, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// One word and 22 single bytes fill 24 bytes without a gap. From field 2 on, the field number and
// the offset are equal, since the word takes up offsets 0 and 1: field 2 is byte 2 and field 23 is
// byte 23. Shift and mask stay 0 because each field here owns its whole bytes; only the bit fields
// of f_octl_rtc_current_value set them.
const fld_def f_hvac_ct_nvostatus[23] = {
    {0, 2, VK_WORD, FT_U16, 0, 0, 0}, {2, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {3, 1, VK_BYTE, FT_U8, 0, 0, 0},  {4, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {5, 1, VK_BYTE, FT_U8, 0, 0, 0},  {6, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {7, 1, VK_BYTE, FT_U8, 0, 0, 0},  {8, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {9, 1, VK_BYTE, FT_U8, 0, 0, 0},  {10, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {11, 1, VK_BYTE, FT_U8, 0, 0, 0}, {12, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {13, 1, VK_BYTE, FT_U8, 0, 0, 0}, {14, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {15, 1, VK_BYTE, FT_U8, 0, 0, 0}, {16, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {17, 1, VK_BYTE, FT_U8, 0, 0, 0}, {18, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {19, 1, VK_BYTE, FT_U8, 0, 0, 0}, {20, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {21, 1, VK_BYTE, FT_U8, 0, 0, 0}, {22, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {23, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// The two bytes at 10 and 11 are a pair, so the signed words after them go on at even offsets:
// field 8 is at 12. The closing byte at 18 makes the record 19 bytes long. With an odd size,
// records laid end to end would put every second one's words at odd addresses, so the words should
// not be read through a plain 16-bit pointer.
const fld_def f_hvac_ct_nvotemps[11] = {
    {0, 2, VK_SWORD, FT_S16, 0, 0, 0},  {2, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {4, 2, VK_SWORD, FT_S16, 0, 0, 0},  {6, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {8, 2, VK_SWORD, FT_S16, 0, 0, 0},  {10, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {11, 1, VK_BYTE, FT_U8, 0, 0, 0},   {12, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {14, 2, VK_SWORD, FT_S16, 0, 0, 0}, {16, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {18, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Fifteen signed words and one closing byte. Field n of the words sits at 2 * (n - 1), so field 15
// is at 28; the byte follows at 30 and brings the record to 31 bytes, not 32.
const fld_def f_hvac_ct_nvochanvals[16] = {
    {0, 2, VK_SWORD, FT_S16, 0, 0, 0},  {2, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {4, 2, VK_SWORD, FT_S16, 0, 0, 0},  {6, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {8, 2, VK_SWORD, FT_S16, 0, 0, 0},  {10, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {12, 2, VK_SWORD, FT_S16, 0, 0, 0}, {14, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {16, 2, VK_SWORD, FT_S16, 0, 0, 0}, {18, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {20, 2, VK_SWORD, FT_S16, 0, 0, 0}, {22, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {24, 2, VK_SWORD, FT_S16, 0, 0, 0}, {26, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {28, 2, VK_SWORD, FT_S16, 0, 0, 0}, {30, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Single bytes from end to end: field n is byte n - 1, so field 31 is byte 30. This record is also
// 31 bytes long, like that of f_hvac_ct_nvochanvals, but there the same bytes form words; equal
// sizes do not make the two descriptors interchangeable.
const fld_def f_hvac_ct_nvocfgresp[31] = {
    {0, 1, VK_BYTE, FT_U8, 0, 0, 0},  {1, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {2, 1, VK_BYTE, FT_U8, 0, 0, 0},  {3, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {4, 1, VK_BYTE, FT_U8, 0, 0, 0},  {5, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {6, 1, VK_BYTE, FT_U8, 0, 0, 0},  {7, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {8, 1, VK_BYTE, FT_U8, 0, 0, 0},  {9, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {10, 1, VK_BYTE, FT_U8, 0, 0, 0}, {11, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {12, 1, VK_BYTE, FT_U8, 0, 0, 0}, {13, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {14, 1, VK_BYTE, FT_U8, 0, 0, 0}, {15, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {16, 1, VK_BYTE, FT_U8, 0, 0, 0}, {17, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {18, 1, VK_BYTE, FT_U8, 0, 0, 0}, {19, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {20, 1, VK_BYTE, FT_U8, 0, 0, 0}, {21, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {22, 1, VK_BYTE, FT_U8, 0, 0, 0}, {23, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {24, 1, VK_BYTE, FT_U8, 0, 0, 0}, {25, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {26, 1, VK_BYTE, FT_U8, 0, 0, 0}, {27, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {28, 1, VK_BYTE, FT_U8, 0, 0, 0}, {29, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {30, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Six single bytes, field n at offset n - 1. The record is as long as a schedule entry
// (f_rtc_init_sched), which reads its first four bytes as two times, so the size alone does not
// tell which layout applies.
const fld_def f_lite_cutler_breaker_timing[6] = {
    {0, 1, VK_BYTE, FT_U8, 0, 0, 0}, {1, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {2, 1, VK_BYTE, FT_U8, 0, 0, 0}, {3, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {4, 1, VK_BYTE, FT_U8, 0, 0, 0}, {5, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Eleven two-byte fields, field n at 2 * (n - 1): field 5 is at 8 and field 11 at 20, which gives
// 22 bytes. The first four fields have the same offsets and kinds as fields 9..12 of
// f_octl_rtc_current_value, also a 22-byte record, but from offset 8 on the two differ: a plain
// word here, a temperature there.
const fld_def f_octl_rtc_current_value2[11] = {
    {0, 2, VK_F2PCT, FT_TENTHS, 0, 0, 0},   {2, 2, VK_F2PCT, FT_TENTHS, 0, 0, 0},
    {4, 2, VK_F2PCT, FT_TENTHS, 0, 0, 0},   {6, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {8, 2, VK_WORD, FT_U16, 0, 0, 0},       {10, 2, VK_WORD, FT_U16, 0, 0, 0},
    {12, 2, VK_WORD, FT_U16, 0, 0, 0},      {14, 2, VK_WORD, FT_U16, 0, 0, 0},
    {16, 2, VK_FLOAT2, FT_TENTHS, 0, 0, 0}, {18, 2, VK_FLOAT2, FT_TENTHS, 0, 0, 0},
    {20, 2, VK_FLOAT2, FT_TENTHS, 0, 0, 0},
};

// Fields 1..8: the flags of byte 21; 17..20: the low bits of byte 20; 21: its
// high nibble (the role marker); 22..29: the nibbles of bytes 16..19.
const fld_def f_octl_rtc_current_value[29] = {
    {21, 1, VK_BOOL, FT_U8, 0, 0, 0x01},    {21, 1, VK_BOOL, FT_U8, 0, 1, 0x02},
    {21, 1, VK_BOOL, FT_U8, 0, 2, 0x04},    {21, 1, VK_BOOL, FT_U8, 0, 3, 0x08},
    {21, 1, VK_BOOL, FT_U8, 0, 4, 0x10},    {21, 1, VK_BOOL, FT_U8, 0, 5, 0x20},
    {21, 1, VK_BOOL, FT_U8, 0, 6, 0x40},    {21, 1, VK_BOOL, FT_U8, 0, 7, 0x80},
    {0, 2, VK_F2PCT, FT_TENTHS, 0, 0, 0},   {2, 2, VK_F2PCT, FT_TENTHS, 0, 0, 0},
    {4, 2, VK_F2PCT, FT_TENTHS, 0, 0, 0},   {6, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {8, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {10, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {12, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {14, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {20, 1, VK_BOOL, FT_U8, 0, 0, 0x01},    {20, 1, VK_BOOL, FT_U8, 0, 1, 0x02},
    {20, 1, VK_BOOL, FT_U8, 0, 2, 0x04},    {20, 1, VK_BOOL, FT_U8, 0, 3, 0x08},
    {20, 1, VK_BYTE, FT_U8, 0, 4, 0xF0},    {16, 1, VK_BYTE, FT_U8, 0, 4, 0xF0},
    {16, 1, VK_BYTE, FT_U8, 0, 0, 0x0F},    {17, 1, VK_BYTE, FT_U8, 0, 4, 0xF0},
    {17, 1, VK_BYTE, FT_U8, 0, 0, 0x0F},    {18, 1, VK_BYTE, FT_U8, 0, 4, 0xF0},
    {18, 1, VK_BYTE, FT_U8, 0, 0, 0x0F},    {19, 1, VK_BYTE, FT_U8, 0, 4, 0xF0},
    {19, 1, VK_BYTE, FT_U8, 0, 0, 0x0F},
};

// The field widths are mixed, so an offset can't be worked out from the field number alone. Six
// temperatures fill 0..11, three words 12..17 and four bytes 18..21, which puts field 14, a word
// again, at 22. Three plain bytes and three percent bytes follow and end the record at 30. A field
// inserted in the middle moves every offset and every field number after it.
const fld_def f_octl_dc_status[20] = {
    {0, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {2, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {4, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {6, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {8, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {10, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {12, 2, VK_WORD, FT_U16, 0, 0, 0},     {14, 2, VK_WORD, FT_U16, 0, 0, 0},
    {16, 2, VK_WORD, FT_U16, 0, 0, 0},     {18, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {19, 1, VK_BYTE, FT_U8, 0, 0, 0},      {20, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {21, 1, VK_BYTE, FT_U8, 0, 0, 0},      {22, 2, VK_WORD, FT_U16, 0, 0, 0},
    {24, 1, VK_BYTE, FT_U8, 0, 0, 0},      {25, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {26, 1, VK_BYTE, FT_U8, 0, 0, 0},      {27, 1, VK_BPCT, FT_U8, 0, 0, 0},
    {28, 1, VK_BPCT, FT_U8, 0, 0, 0},      {29, 1, VK_BPCT, FT_U8, 0, 0, 0},
};

// Eleven temperatures at 2 * (n - 1), the last at 20, then two percent values. The percents are
// one byte each (VK_BPCT with FT_U8), unlike the two-byte VK_F2PCT fields of the
// f_octl_rtc_current_value tables, so they take offsets 22 and 23 and the record ends at 24.
const fld_def f_octl_dc_system_temps[13] = {
    {0, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {2, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {4, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {6, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {8, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {10, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {12, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {14, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {16, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {18, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {20, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {22, 1, VK_BPCT, FT_U8, 0, 0, 0},
    {23, 1, VK_BPCT, FT_U8, 0, 0, 0},
};

// Eight temperatures fill 0..15, and the ninth field is one text of 8 bytes at 16, addressed as a
// whole and not by character. The record ends at 16 + 8 = 24.
const fld_def f_octl_dc_input_val1[9] = {
    {0, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {2, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {4, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {6, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {8, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {10, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {12, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {14, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {16, 8, VK_STRING, FT_TEXT, 0, 0, 0},
};

// The first eight fields match those of f_octl_dc_input_val1. At offset 16 the layouts part: six
// separate bytes here, a text of 8 there, so the record is 22 bytes long and not 24, and field 9
// means something else in each.
const fld_def f_octl_dc_input_val2[14] = {
    {0, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {2, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {4, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {6, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {8, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {10, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {12, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {14, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {16, 1, VK_BYTE, FT_U8, 0, 0, 0},       {17, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {18, 1, VK_BYTE, FT_U8, 0, 0, 0},       {19, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {20, 1, VK_BYTE, FT_U8, 0, 0, 0},       {21, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Three words at 0, 2 and 4, then eight bytes at 6..13. From field 4 on the offset is the field
// number plus 2: field 4 is byte 6 and field 11 is byte 13, the last of 14.
const fld_def f_octl_dc_status_out[11] = {
    {0, 2, VK_WORD, FT_U16, 0, 0, 0}, {2, 2, VK_WORD, FT_U16, 0, 0, 0},
    {4, 2, VK_WORD, FT_U16, 0, 0, 0}, {6, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {7, 1, VK_BYTE, FT_U8, 0, 0, 0},  {8, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {9, 1, VK_BYTE, FT_U8, 0, 0, 0},  {10, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {11, 1, VK_BYTE, FT_U8, 0, 0, 0}, {12, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {13, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Four bytes at 6..9 split the temperatures into a group of three and a group of four. Their even
// number keeps the second group at even offsets: field 8 is at 10 and field 11 at 16, for 18 bytes
// in all.
const fld_def f_octl_zmx_current_value[11] = {
    {0, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {2, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {4, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},  {6, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {7, 1, VK_BYTE, FT_U8, 0, 0, 0},        {8, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {9, 1, VK_BYTE, FT_U8, 0, 0, 0},        {10, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {12, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {14, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {16, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
};

// Field 1 is an unsigned word and fields 2..4 are signed ones, though all four are two bytes wide;
// the field type decides how a value with its top bit set reads: 0xFFFF is 65535 in field 1 and -1
// in field 2. Eight bytes at 8..15, two words at 16 and 18 and two bytes at 20 and 21 complete the
// 22 bytes.
const fld_def f_octl_dm_update_value[16] = {
    {0, 2, VK_WORD, FT_U16, 0, 0, 0},  {2, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {4, 2, VK_SWORD, FT_S16, 0, 0, 0}, {6, 2, VK_SWORD, FT_S16, 0, 0, 0},
    {8, 1, VK_BYTE, FT_U8, 0, 0, 0},   {9, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {10, 1, VK_BYTE, FT_U8, 0, 0, 0},  {11, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {12, 1, VK_BYTE, FT_U8, 0, 0, 0},  {13, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {14, 1, VK_BYTE, FT_U8, 0, 0, 0},  {15, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {16, 2, VK_WORD, FT_U16, 0, 0, 0}, {18, 2, VK_WORD, FT_U16, 0, 0, 0},
    {20, 1, VK_BYTE, FT_U8, 0, 0, 0},  {21, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// The longest record of these tables, 53 bytes. Temperatures come in two runs, fields 8..16 at
// 8..24 and fields 21..24 at 32..38, with words and bytes between them. The single byte at 44 puts
// the closing text at the odd offset 45; it needs no alignment, and 45 + 8 = 53. A compiler's own
// layout of a matching struct could pad the end, so the offsets here are the ones that count.
const fld_def f_octl_dm_current_value[28] = {
    {0, 1, VK_BYTE, FT_U8, 0, 0, 0},        {1, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {2, 1, VK_BYTE, FT_U8, 0, 0, 0},        {3, 1, VK_BPCT, FT_U8, 0, 0, 0},
    {4, 1, VK_BPCT, FT_U8, 0, 0, 0},        {5, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {6, 2, VK_WORD, FT_U16, 0, 0, 0},       {8, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {10, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {12, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {14, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {16, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {18, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {20, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {22, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {24, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {26, 2, VK_WORD, FT_U16, 0, 0, 0},      {28, 2, VK_WORD, FT_U16, 0, 0, 0},
    {30, 1, VK_BYTE, FT_U8, 0, 0, 0},       {31, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {32, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {34, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {36, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0}, {38, 2, VK_F2DEGF, FT_TENTHS, 0, 0, 0},
    {40, 2, VK_WORD, FT_U16, 0, 0, 0},      {42, 2, VK_WORD, FT_U16, 0, 0, 0},
    {44, 1, VK_BYTE, FT_U8, 0, 0, 0},       {45, 8, VK_STRING, FT_TEXT, 0, 0, 0},
};

// {I/O type, node address, module}.
const fld_def f_dbsy_module_list[3] = {
    {0, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {1, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {2, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Eight single bytes, field n at offset n - 1. Two parameters take this layout, dbsy_point_list
// and dbsy_point_info, so a change here changes both.
const fld_def f_dbsy_point_list[8] = {
    {0, 1, VK_BYTE, FT_U8, 0, 0, 0}, {1, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {2, 1, VK_BYTE, FT_U8, 0, 0, 0}, {3, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {4, 1, VK_BYTE, FT_U8, 0, 0, 0}, {5, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {6, 1, VK_BYTE, FT_U8, 0, 0, 0}, {7, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Five single bytes, each a field of its own, so no value spans two bytes and byte order plays no
// part.
const fld_def f_audu_ymdhm_auth[5] = {
    {0, 1, VK_BYTE, FT_U8, 0, 0, 0}, {1, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {2, 1, VK_BYTE, FT_U8, 0, 0, 0}, {3, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {4, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Eleven single bytes, field n at offset n - 1; the record is 11 bytes long, without a padding
// byte to make it even.
const fld_def f_audt_blocks[11] = {
    {0, 1, VK_BYTE, FT_U8, 0, 0, 0},  {1, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {2, 1, VK_BYTE, FT_U8, 0, 0, 0},  {3, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {4, 1, VK_BYTE, FT_U8, 0, 0, 0},  {5, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {6, 1, VK_BYTE, FT_U8, 0, 0, 0},  {7, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {8, 1, VK_BYTE, FT_U8, 0, 0, 0},  {9, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {10, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Two words at 0 and 2, then eight bytes at 4..11. From field 3 on the offset is the field number
// plus 1: field 3 is byte 4 and field 10 is byte 11, the last of 12.
const fld_def f_dbsy_rivo_status[10] = {
    {0, 2, VK_WORD, FT_U16, 0, 0, 0}, {2, 2, VK_WORD, FT_U16, 0, 0, 0},
    {4, 1, VK_BYTE, FT_U8, 0, 0, 0},  {5, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {6, 1, VK_BYTE, FT_U8, 0, 0, 0},  {7, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {8, 1, VK_BYTE, FT_U8, 0, 0, 0},  {9, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {10, 1, VK_BYTE, FT_U8, 0, 0, 0}, {11, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Eight words at 2 * (n - 1) and a closing byte at 16, so the record is 17 bytes and has an odd
// length.
const fld_def f_dbsy_rivo_mod_status[9] = {
    {0, 2, VK_WORD, FT_U16, 0, 0, 0},  {2, 2, VK_WORD, FT_U16, 0, 0, 0},
    {4, 2, VK_WORD, FT_U16, 0, 0, 0},  {6, 2, VK_WORD, FT_U16, 0, 0, 0},
    {8, 2, VK_WORD, FT_U16, 0, 0, 0},  {10, 2, VK_WORD, FT_U16, 0, 0, 0},
    {12, 2, VK_WORD, FT_U16, 0, 0, 0}, {14, 2, VK_WORD, FT_U16, 0, 0, 0},
    {16, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// Eight signed 32-bit values, field n at 4 * (n - 1): field 3 is at 8 and field 8 at 28, which
// gives 32 bytes. The record consists of four-byte fields alone.
const fld_def f_dbsy_global_command[8] = {
    {0, 4, VK_INT, FT_S32, 0, 0, 0},  {4, 4, VK_INT, FT_S32, 0, 0, 0},
    {8, 4, VK_INT, FT_S32, 0, 0, 0},  {12, 4, VK_INT, FT_S32, 0, 0, 0},
    {16, 4, VK_INT, FT_S32, 0, 0, 0}, {20, 4, VK_INT, FT_S32, 0, 0, 0},
    {24, 4, VK_INT, FT_S32, 0, 0, 0}, {28, 4, VK_INT, FT_S32, 0, 0, 0},
};

// Code, operand bytes, signed operand word, four operand codes.
const fld_def f_cal_formula_line[7] = {
    {0, 1, VK_BYTE, FT_U8, 0, 0, 0},   {1, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {2, 2, VK_SWORD, FT_S16, 0, 0, 0}, {4, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {5, 1, VK_BYTE, FT_U8, 0, 0, 0},   {6, 1, VK_BYTE, FT_U8, 0, 0, 0},
    {7, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

// The two words at 4 and 6 together take four bytes, so the 32-bit values after them fall on 8 and
// 12, multiples of four, and the 16 bytes need no padding. hist_dram_info is described by this
// table too.
const fld_def f_hist_sram_info[5] = {
    {0, 4, VK_INT, FT_S32, 0, 0, 0},  {4, 2, VK_WORD, FT_U16, 0, 0, 0},
    {6, 2, VK_WORD, FT_U16, 0, 0, 0}, {8, 4, VK_INT, FT_S32, 0, 0, 0},
    {12, 4, VK_INT, FT_S32, 0, 0, 0},
};

// The same three fields as the start of f_hist_sram_info, but the record ends after them at 8
// bytes. It needs its own table: with the longer one, fields 4 and 5 would address bytes past the
// record's end.
const fld_def f_hist_sram_heap_info[3] = {
    {0, 4, VK_INT, FT_S32, 0, 0, 0},
    {4, 2, VK_WORD, FT_U16, 0, 0, 0},
    {6, 2, VK_WORD, FT_U16, 0, 0, 0},
};

// Four tenths values and one byte. The fifth field reads the record's last
// byte (offset 8): at offset 7 it would overlap the high byte of the fourth
// value, and byte 8 would be described by no field.
const fld_def f_octl_rtc_current_value3[5] = {
    {0, 2, VK_FLOAT2, FT_TENTHS, 0, 0, 0}, {2, 2, VK_FLOAT2, FT_TENTHS, 0, 0, 0},
    {4, 2, VK_FLOAT2, FT_TENTHS, 0, 0, 0}, {6, 2, VK_FLOAT2, FT_TENTHS, 0, 0, 0},
    {8, 1, VK_BYTE, FT_U8, 0, 0, 0},
};

}  // namespace

// Each descriptor pairs a field table with its number of fields, repeated by hand from the array's
// bound. The two must change together: a count too small hides the last fields, one too large
// leads a reader past the array. The bound itself guards one side only: surplus rows fail to
// compile, while missing ones are filled with zeros and become fields of size 0.
const struct_def sd_refr_suct_dewpt = {f_refr_suct_dewpt, 6};
// Ten rows of struct_uses point here: the two rtc_init schedules and the eight wkzmx_lite_schedule
// ones. A change to the layout or the count reaches all of them, and each row's record size has to
// follow.
const struct_def sd_rtc_init_sched = {f_rtc_init_sched, 4};
// Shared by the wkrt and wkzmx clocks, whose records are both 3 bytes long.
const struct_def sd_wkrt_other_real_time_clock = {f_wkrt_other_real_time_clock, 2};
const struct_def sd_wkrt_store_hours = {f_wkrt_store_hours, 3};
const struct_def sd_hvac_ct_nvostatus = {f_hvac_ct_nvostatus, 23};
const struct_def sd_hvac_ct_nvotemps = {f_hvac_ct_nvotemps, 11};
const struct_def sd_hvac_ct_nvochanvals = {f_hvac_ct_nvochanvals, 16};
const struct_def sd_hvac_ct_nvocfgresp = {f_hvac_ct_nvocfgresp, 31};
const struct_def sd_lite_cutler_breaker_timing = {f_lite_cutler_breaker_timing, 6};
const struct_def sd_octl_rtc_current_value2 = {f_octl_rtc_current_value2, 11};
// The count is of fields, not of bytes: 29 fields lie on 22 bytes, because bytes 16..21 are each
// split into flags or nibbles. Byte 18 holding 0x5A, for example, gives field 26 the value 5 (mask
// 0xF0, shift 4) and field 27 the value 10 (mask 0x0F, shift 0).
const struct_def sd_octl_rtc_current_value = {f_octl_rtc_current_value, 29};
const struct_def sd_octl_dc_status = {f_octl_dc_status, 20};
const struct_def sd_octl_dc_system_temps = {f_octl_dc_system_temps, 13};
const struct_def sd_octl_dc_input_val1 = {f_octl_dc_input_val1, 9};
const struct_def sd_octl_dc_input_val2 = {f_octl_dc_input_val2, 14};
const struct_def sd_octl_dc_status_out = {f_octl_dc_status_out, 11};
const struct_def sd_octl_zmx_current_value = {f_octl_zmx_current_value, 11};
const struct_def sd_octl_dm_update_value = {f_octl_dm_update_value, 16};
const struct_def sd_octl_dm_current_value = {f_octl_dm_current_value, 28};
const struct_def sd_dbsy_module_list = {f_dbsy_module_list, 3};
const struct_def sd_dbsy_point_list = {f_dbsy_point_list, 8};
const struct_def sd_audu_ymdhm_auth = {f_audu_ymdhm_auth, 5};
const struct_def sd_audt_blocks = {f_audt_blocks, 11};
const struct_def sd_dbsy_rivo_status = {f_dbsy_rivo_status, 10};
const struct_def sd_dbsy_rivo_mod_status = {f_dbsy_rivo_mod_status, 9};
const struct_def sd_dbsy_global_command = {f_dbsy_global_command, 8};
// Used for both cal_formula_line and cal_restore_line, so the two records share one format and
// field numbers.
const struct_def sd_cal_formula_line = {f_cal_formula_line, 7};
const struct_def sd_hist_sram_info = {f_hist_sram_info, 5};
const struct_def sd_hist_sram_heap_info = {f_hist_sram_heap_info, 3};
// A descriptor of its own, although the name resembles the other two: this record is 9 bytes long
// and theirs are 22.
const struct_def sd_octl_rtc_current_value3 = {f_octl_rtc_current_value3, 5};

// Ties a parameter's name to its descriptor and to the record's size in bytes. The size is the end
// of the furthest field, not of the last one listed: octl_rtc_current_value is 22 long because of
// byte 21, which its first fields describe. Keep it in step with the field table. A record of more
// than 64 bytes would outgrow old.bytes in put_ctx; the longest here is 53. The array carries no
// count, so the row of nulls ends it: a walk must test for it before using a row, and new rows go
// above it.
const struct_use struct_uses[] = {
    {"refr_suct_dewpt", &sd_refr_suct_dewpt, 12},
    {"rtc_init_sched", &sd_rtc_init_sched, 6},
    {"rtc_init_damp_sched", &sd_rtc_init_sched, 6},
    {"wkzmx_lite_schedule1", &sd_rtc_init_sched, 6},
    {"wkzmx_lite_schedule2", &sd_rtc_init_sched, 6},
    {"wkzmx_lite_schedule3", &sd_rtc_init_sched, 6},
    {"wkzmx_lite_schedule4", &sd_rtc_init_sched, 6},
    {"wkzmx_lite_schedule5", &sd_rtc_init_sched, 6},
    {"wkzmx_lite_schedule6", &sd_rtc_init_sched, 6},
    {"wkzmx_lite_schedule7", &sd_rtc_init_sched, 6},
    {"wkzmx_lite_schedule8", &sd_rtc_init_sched, 6},
    {"wkrt_other_real_time_clock", &sd_wkrt_other_real_time_clock, 3},
    {"wkzmx_other_real_time_clock", &sd_wkrt_other_real_time_clock, 3},
    {"wkrt_store_hours", &sd_wkrt_store_hours, 5},
    {"hvac_ct_nvostatus", &sd_hvac_ct_nvostatus, 24},
    {"hvac_ct_nvotemps", &sd_hvac_ct_nvotemps, 19},
    {"hvac_ct_nvochanvals", &sd_hvac_ct_nvochanvals, 31},
    {"hvac_ct_nvocfgresp", &sd_hvac_ct_nvocfgresp, 31},
    {"lite_cutler_breaker_timing", &sd_lite_cutler_breaker_timing, 6},
    {"octl_rtc_current_value2", &sd_octl_rtc_current_value2, 22},
    {"octl_rtc_current_value", &sd_octl_rtc_current_value, 22},
    {"octl_dc_status", &sd_octl_dc_status, 30},
    {"octl_dc_system_temps", &sd_octl_dc_system_temps, 24},
    {"octl_dc_input_val1", &sd_octl_dc_input_val1, 24},
    {"octl_dc_input_val2", &sd_octl_dc_input_val2, 22},
    {"octl_dc_status_out", &sd_octl_dc_status_out, 14},
    {"octl_zmx_current_value", &sd_octl_zmx_current_value, 18},
    {"octl_dm_update_value", &sd_octl_dm_update_value, 22},
    {"octl_dm_current_value", &sd_octl_dm_current_value, 53},
    {"dbsy_module_list", &sd_dbsy_module_list, 3},
    {"dbsy_point_list", &sd_dbsy_point_list, 8},
    {"dbsy_point_info", &sd_dbsy_point_list, 8},
    {"audu_ymdhm_auth", &sd_audu_ymdhm_auth, 5},
    {"audt_blocks", &sd_audt_blocks, 11},
    {"dbsy_rivo_status", &sd_dbsy_rivo_status, 12},
    {"dbsy_rivo_mod_status", &sd_dbsy_rivo_mod_status, 17},
    {"dbsy_global_command", &sd_dbsy_global_command, 32},
    {"cal_formula_line", &sd_cal_formula_line, 8},
    {"cal_restore_line", &sd_cal_formula_line, 8},
    {"hist_sram_info", &sd_hist_sram_info, 16},
    {"hist_dram_info", &sd_hist_sram_info, 16},
    {"hist_sram_heap_info", &sd_hist_sram_heap_info, 8},
    {"octl_rtc_current_value3", &sd_octl_rtc_current_value3, 9},
    {nullptr, nullptr, 0},
};
