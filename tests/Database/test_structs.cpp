// Record parameters: field accessors, bit fields, rounding, text fields and
// the byte-order conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Database/engine/dict.h"
#include "Database/engine/structs.h"

namespace {

// The tests build a record as a plain byte array, fetch a field from its descriptor through Field,
// and then check both what the accessor returns and which bytes of the record changed. The raw
// bytes matter because a put has to leave its neighbours alone. Status 0 means the call was
// accepted, 5 means the field type or descriptor does not suit the call, and 6 means the number
// has no stored form. Each record is local to its test, so the tests share only the constant
// descriptor tables and can run in any order.
const fld_def* Field(const struct_def& sd, int n) { return Db_struct_field(&sd, n); }

TEST(Structs, BitFieldsOfTheRtcRecord) {
  uint8_t rec[22] = {};
  // 0xA5 is 1010 0101, so its high nibble is 10 and bit 0 is set. 0x41 in byte 21 sets only bits 0
  // and 6, which fields 1 and 7 read back.
  rec[20] = 0xA5;
  rec[21] = 0x41;
  rec[16] = 0x3C;
  const struct_def& sd = sd_octl_rtc_current_value;
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 21)), 10);  // high nibble of byte 20
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 17)), 1);   // bit 0 of byte 20
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 18)), 0);
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 20)), 0);
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 1)), 1);  // bits of byte 21
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 7)), 1);
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 22)), 3);  // high then low nibble of byte 16
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 23)), 12);
  EXPECT_FLOAT_EQ(Db_struct_get_float(rec, Field(sd, 21)), 10.0f);

  // A bit write keeps the other seven bits.
  EXPECT_EQ(Db_struct_put_int(1, rec, Field(sd, 3)), 0);
  EXPECT_EQ(rec[21], 0x45);
  EXPECT_EQ(Db_struct_put_int(0, rec, Field(sd, 1)), 0);
  EXPECT_EQ(rec[21], 0x44);
  // Only the high nibble is replaced: 0xA5 becomes 0x45 and the low 5 stays.
  EXPECT_EQ(Db_struct_put_int(4, rec, Field(sd, 21)), 0);
  EXPECT_EQ(rec[20], 0x45);
  EXPECT_EQ(Db_struct_put_float(9.6f, rec, Field(sd, 23)), 0);  // rounded to 10
  EXPECT_EQ(rec[16], 0x3A);
  // The nibble write must not spill into the next byte.
  EXPECT_EQ(rec[17], 0);
}

TEST(Structs, TenthsFieldsRoundHalfAwayFromZero) {
  uint8_t rec[12] = {};
  const fld_def* f = Field(sd_refr_suct_dewpt, 2);  // bytes 2..3
  struct Case {
    int16_t stored;
    int32_t units;
    float value;
  };
  // Reading as an integer rounds tenths to whole units, with halves going away from zero: -15 is
  // -1.5 and gives -2, while -14 is -1.4 and gives -1.
  const Case cases[] = {
      {-15, -2, -1.5f}, {215, 22, 21.5f}, {214, 21, 21.4f}, {-14, -1, -1.4f}, {0, 0, 0.0f}};
  for (const Case& c : cases) {
    // memcpy stores the value without needing rec + 2 to be aligned for an int16_t.
    std::memcpy(rec + 2, &c.stored, 2);
    EXPECT_EQ(Db_struct_get_int(rec, f), c.units) << c.stored;
    EXPECT_FLOAT_EQ(Db_struct_get_float(rec, f), c.value) << c.stored;
  }
  struct Put {
    float x;
    int16_t stored;
  };
  // The float is scaled by ten before rounding: -0.05 is -0.5 tenths and becomes -1, while -0.04
  // is -0.4 tenths and becomes 0.
  const Put puts[] = {{21.96f, 220}, {21.95f, 220}, {-0.04f, 0}, {-0.05f, -1}, {-12.34f, -123}};
  for (const Put& p : puts) {
    ASSERT_EQ(Db_struct_put_float(p.x, rec, f), 0);
    int16_t v;
    std::memcpy(&v, rec + 2, 2);
    EXPECT_EQ(v, p.stored) << p.x;
  }
  ASSERT_EQ(Db_struct_put_int(-7, rec, f), 0);  // whole units: stored as tenths
  int16_t v;
  std::memcpy(&v, rec + 2, 2);
  EXPECT_EQ(v, -70);
  EXPECT_EQ(rec[0], 0);  // neighbours untouched
  EXPECT_EQ(rec[4], 0);
}

TEST(Structs, IntegerFieldsByType) {
  uint8_t rec[16] = {};
  const struct_def& sd = sd_hist_sram_info;  // s32, u16, u16, s32, s32
  ASSERT_EQ(Db_struct_put_int(-100000, rec, Field(sd, 1)), 0);
  // 70000 is 0x11170. The put still returns 0, and the field keeps 0x1170, which is 4464.
  ASSERT_EQ(Db_struct_put_int(70000, rec, Field(sd, 2)), 0);    // low 16 bits kept
  ASSERT_EQ(Db_struct_put_float(2.5f, rec, Field(sd, 3)), 0);   // rounds to 3
  ASSERT_EQ(Db_struct_put_float(-2.5f, rec, Field(sd, 4)), 0);  // rounds to -3
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 1)), -100000);
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 2)), 70000 - 65536);
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 3)), 3);
  EXPECT_EQ(Db_struct_get_int(rec, Field(sd, 4)), -3);
  // Little-endian in the record.
  EXPECT_EQ(rec[4], (70000 - 65536) & 0xFF);
  EXPECT_EQ(rec[5], (70000 - 65536) >> 8);
  // Signed word sign-extends, unsigned does not.
  uint8_t cal[8] = {0xFF, 0xFF, 0xFE, 0xFF};
  // Field 3 reads bytes 2 and 3 as 0xFFFE, which is -2 as a signed word. Field 1 gives 255 from a
  // byte of all ones, so it is unsigned.
  EXPECT_EQ(Db_struct_get_int(cal, Field(sd_cal_formula_line, 3)), -2);
  EXPECT_EQ(Db_struct_get_int(cal, Field(sd_cal_formula_line, 1)), 255);
  uint8_t st[24] = {0xFE, 0xFF};
  EXPECT_EQ(Db_struct_get_int(st, Field(sd_hvac_ct_nvostatus, 1)), 0xFFFE);
  // Values that have no stored form are refused and change nothing.
  uint8_t before[16];
  // The snapshot proves that a refused put writes nothing, not even part of the field.
  std::memcpy(before, rec, 16);
  EXPECT_EQ(Db_struct_put_float(NAN, rec, Field(sd, 1)), 6);
  EXPECT_EQ(Db_struct_put_float(INFINITY, rec, Field(sd, 1)), 6);
  // 3e9 is finite but above INT32_MAX (2147483647), so it is refused in the same way as NaN and
  // infinity.
  EXPECT_EQ(Db_struct_put_float(3e9f, rec, Field(sd, 1)), 6);
  EXPECT_EQ(std::memcmp(before, rec, 16), 0);
}

TEST(Structs, MaskedFieldsOfWiderTypes) {
  // In the descriptors below, the first two members are offset and size, and the last two are
  // shift and mask. A read applies the mask first and then the shift: bytes 2 and 3 hold 0x1234,
  // the mask 0x0FF0 leaves 0x0230, and shifting by 4 gives 0x23.
  uint8_t rec[4] = {0x00, 0x80, 0x34, 0x12};
  const fld_def s16_top = {0, 2, 0, FT_S16, 0, 15, 0x8000};
  const fld_def s16_all = {0, 2, 0, FT_S16, 0, 0, 0x8000};
  const fld_def u16_mid = {2, 2, 0, FT_U16, 0, 4, 0x0FF0};
  const fld_def s32_low = {0, 4, 0, FT_S32, 0, 8, 0xFF00};
  const fld_def t2_mask = {0, 2, 0, FT_TENTHS, 0, 0, 0xFF00};
  EXPECT_EQ(Db_struct_get_int(rec, &s16_top), 1);
  EXPECT_EQ(Db_struct_get_int(rec, &s16_all), -32768);  // result sign-extended from 16 bits
  EXPECT_EQ(Db_struct_get_int(rec, &u16_mid), 0x23);
  EXPECT_EQ(Db_struct_get_int(rec, &s32_low), 0x80);   // only the low 16 bits can be selected
  EXPECT_EQ(Db_struct_get_int(rec, &t2_mask), -3277);  // -32768 tenths in whole units
  EXPECT_FLOAT_EQ(Db_struct_get_float(rec, &t2_mask), -3276.8f);
  // The put is the reverse: 0x5A shifted by 4 is 0x05A0, the bits outside the mask keep 0x1004,
  // and the word becomes 0x15A4.
  ASSERT_EQ(Db_struct_put_int(0x5A, rec, &u16_mid), 0);
  EXPECT_EQ(rec[2], 0xA4);
  EXPECT_EQ(rec[3], 0x15);
}

TEST(Structs, TextAndRawFields) {
  uint8_t rec[24];
  // A non-zero fill makes any write outside the text field visible.
  std::memset(rec, 0x55, sizeof rec);
  const fld_def* f = Field(sd_octl_dc_input_val1, 9);  // 8 bytes at 16
  ASSERT_EQ(f->ftype, FT_TEXT);
  // Text that is too long is cut to fit, and the put still returns 0.
  EXPECT_EQ(Db_struct_put_text("ABCDEFGHIJ", rec, f), 0);
  EXPECT_EQ(std::memcmp(rec + 16, "ABCDEFG", 8), 0);  // seven characters and a NUL
  EXPECT_EQ(rec[15], 0x55);
  EXPECT_EQ(Db_struct_put_text("AB", rec, f), 0);
  // The rest of the field is cleared, so nothing of the longer text before it remains behind "AB".
  const uint8_t expect[8] = {'A', 'B', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(rec + 16, expect, 8), 0);
  std::memcpy(rec + 16, "XYZXYZXY", 8);  // no NUL in the field
  char text[8];
  // The reader adds its own terminator, so an unterminated 8-byte field yields seven characters
  // and the buffer needs all 8 bytes.
  Db_struct_get_text(text, rec, f);
  EXPECT_STREQ(text, "XYZXYZX");
  uint8_t raw[8];
  // The raw read has no terminator to make room for and returns the eighth character as well.
  Db_struct_get_raw(raw, rec, f);
  EXPECT_EQ(std::memcmp(raw, "XYZXYZXY", 8), 0);
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(Db_struct_put_raw(bytes, rec, f), 0);
  EXPECT_EQ(std::memcmp(rec + 16, bytes, 8), 0);
  // Numbers do not go into a text field.
  uint8_t before[24];
  std::memcpy(before, rec, sizeof rec);
  EXPECT_EQ(Db_struct_put_int(5, rec, f), 5);
  EXPECT_EQ(Db_struct_put_float(5.0f, rec, f), 5);
  EXPECT_EQ(std::memcmp(before, rec, sizeof rec), 0);
  EXPECT_EQ(Db_struct_get_int(rec, f), 0);
}

TEST(Structs, SwapConvertsOnlyTheFieldsWithinTheLength) {
  const uint8_t orig[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  uint8_t rec[16];
  std::memcpy(rec, orig, 16);
  // Six bytes cover the s32 at 0 and the u16 at 4. The next u16 starts at 6, beyond the length,
  // and stays as it was.
  ASSERT_EQ(Db_swap_struct(rec, &sd_hist_sram_info, 6), 0);
  const uint8_t six[16] = {4, 3, 2, 1, 6, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(std::memcmp(rec, six, 16), 0);

  std::memcpy(rec, orig, 16);
  ASSERT_EQ(Db_swap_struct(rec, &sd_hist_sram_info, 16), 0);
  const uint8_t all[16] = {4, 3, 2, 1, 6, 5, 8, 7, 12, 11, 10, 9, 16, 15, 14, 13};
  EXPECT_EQ(std::memcmp(rec, all, 16), 0);
  // Swapping is its own inverse, so one function serves both directions.
  ASSERT_EQ(Db_swap_struct(rec, &sd_hist_sram_info, 16), 0);  // and back
  EXPECT_EQ(std::memcmp(rec, orig, 16), 0);

  EXPECT_EQ(Db_swap_struct(rec, nullptr, 16), 5);
  // A negative length covers no field: the call succeeds and changes nothing.
  EXPECT_EQ(Db_swap_struct(rec, &sd_hist_sram_info, -1), 0);
  EXPECT_EQ(std::memcmp(rec, orig, 16), 0);
}

TEST(Structs, SwapOfARecordWithBitFieldsConvertsEveryValue) {
  // The bit fields over bytes 16..21 come first in the descriptor; the eight
  // tenths values at 0..15 are still converted, the bytes are not.
  uint8_t rec[22];
  // Each byte holds its own index, so a moved byte shows where it came from.
  for (int i = 0; i < 22; ++i) rec[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(Db_swap_struct(rec, &sd_octl_rtc_current_value, 22), 0);
  for (int i = 0; i < 16; i += 2) {
    EXPECT_EQ(rec[i], i + 1);
    EXPECT_EQ(rec[i + 1], i);
  }
  for (int i = 16; i < 22; ++i) EXPECT_EQ(rec[i], i);
  // Text fields stay as they are.
  uint8_t dm[53];
  for (int i = 0; i < 53; ++i) dm[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(Db_swap_struct(dm, &sd_octl_dm_current_value, 53), 0);
  for (int i = 45; i < 53; ++i) EXPECT_EQ(dm[i], i);
  // Byte 6 now holds 7, so the word at 6 was swapped.
  EXPECT_EQ(dm[6], 7);
  EXPECT_EQ(dm[44], 44);
}

TEST(Structs, FieldNumbersRunFromOne) {
  EXPECT_EQ(Db_struct_field(&sd_hist_sram_info, 0), nullptr);
  // The descriptor has five fields, so 6 is the first number past the end.
  EXPECT_EQ(Db_struct_field(&sd_hist_sram_info, 6), nullptr);
  EXPECT_EQ(Db_struct_field(nullptr, 1), nullptr);
  ASSERT_NE(Db_struct_field(&sd_hist_sram_info, 5), nullptr);
  EXPECT_EQ(Db_struct_field(&sd_hist_sram_info, 5)->offset, 12);
  uint8_t rec[16] = {};
  char text[16];
  // A field number out of range gives an empty string, so the buffer is usable either way.
  Db_struct_field_text(text, sizeof text, rec, &sd_hist_sram_info, 9);
  EXPECT_STREQ(text, "");
  rec[12] = 0xFF;
  rec[13] = 0xFF;
  rec[14] = 0xFF;
  rec[15] = 0xFF;
  Db_struct_field_text(text, sizeof text, rec, &sd_hist_sram_info, 5);
  EXPECT_STREQ(text, "-1");
}

TEST(Structs, EveryDescriptorFitsItsRecord) {
  // The table ends at an entry whose parm is null.
  for (const struct_use* u = struct_uses; u->parm; ++u) {
    SCOPED_TRACE(u->parm);
    ASSERT_NE(u->desc, nullptr);
    ASSERT_GT(u->desc->count, 0);
    for (int n = 1; n <= u->desc->count; ++n) {
      const fld_def* f = Db_struct_field(u->desc, n);
      // The end of a field may equal the record size but not pass it, or an accessor would touch
      // bytes of whatever follows the record.
      EXPECT_LE(f->offset + f->size, u->size) << "field " << n;
      EXPECT_TRUE(f->ftype <= FT_TEXT) << "field " << n;
      if (f->ftype != FT_TEXT) {
        EXPECT_TRUE(f->size == 1 || f->size == 2 || f->size == 4) << "field " << n;
      }
    }
  }
  // The one layout that is not a plain run: its fifth field reads the last byte.
  EXPECT_EQ(Db_struct_field(&sd_octl_rtc_current_value3, 5)->offset, 8);
}

}  // namespace
