// Screen records and their packed field lists.
#pragma once
#include <cstdint>

enum {
  TKN_STRING = 0,
  TKN_FX,
  TKN_ICON,
  TKN_ME,
  TKN_LIST,
  TKN_DYNLIST,
  TKN_INT,
  TKN_FLOAT,
  TKN_BDPT,
  TKN_TIME,
  TKN_DURATION,
  TKN_ONOFF_STR,
  TKN_MASKED
};
// 1 for the icon token types; the engine tests icon tokens only through it.
extern const uint8_t is_tkn_icon[16];

struct screen_rec {
  const uint8_t* f_packed;  // packed fixed fields
  const uint8_t* v_packed;  // packed variable fields
  uint8_t initial;          // variable field that gets the cursor
  uint8_t nn;               // screen group
  uint16_t nnnn;            // number within the group
  uint8_t f_count;
  uint8_t v_count;
  uint8_t u;     // values redrawn every second
  uint8_t auth;  // 0..3 "G" "S" "C" "*"
  const char* title;
  uint16_t next_page;
  uint16_t enter_fn;
  uint16_t key_fn;
  uint16_t exit_fn;
};

struct f_fld {
  uint8_t row, col, width, justify, attr, spare;
  uint16_t phrase;
};

struct v_fld {
  uint8_t row, col, width, justify, attr, token;
  uint8_t E;  // 0 read-only, 1 editable, 2 read-only for the moment
  uint8_t N;  // 1: a cursor stop
  uint16_t pnum, bnum, o;
  uint16_t fld_flags;  // run-time bits, zero in packed records
  uint8_t links[4];    // left, up, right, down; 0xFF none
  uint16_t vif, phrase, gef, puf, arf, enter;
};

constexpr int MAX_F_FLDS = 100;
constexpr int MAX_V_FLDS = 250;

// Packed u16: a first byte of 246 or more is the value 255 - byte; otherwise
// two bytes, big-endian. Advances p.
uint16_t Unpack_u16(const uint8_t*& p);
// Unpack the screen's lists into consecutive records starting at dst (room for
// the screen's counts).
void Unpack_f_flds(f_fld* dst, const screen_rec* screen);
void Unpack_v_flds(v_fld* dst, const screen_rec* screen);

// NN * 10000 + NNNN of a screen record, 0 for none.
int32_t Screen_number(const screen_rec* s);
