// History logging: logged points, the rate table, the invalid-value codes,
// the 528-byte pages with their sample coding, and the per-point encoder
// state. Every record lives in a database parameter (hist_*), so screens,
// the PC link and other units see them; pages and encoder states are reached
// here as bytes and (de)serialised field by field.
#pragma once
#include <cstdint>

#include "Database/engine/dim_sizes.h"

constexpr int HIST_PAGE_DATA = 512;
constexpr int HIST_HEAD_SIZE = 16;
constexpr int HIST_PAGE_SIZE = HIST_PAGE_DATA + HIST_HEAD_SIZE;
constexpr int HIST_INFO_SIZE = 16;
constexpr int HIST_LOGGED_RATES = 7;  // rate indices 1..7 are logged
constexpr int HIST_RATES = 11;        // 8..11 only serve the display
constexpr int HIST_GRID = 5;          // seconds of the sampling grid

// Seconds by rate index; entry 0 is never used.
extern const int32_t HIST_RATE_TABLE[HIST_RATES + 1];
// Seconds of a rate index 1..11, 0 for any other.
int32_t Hist_rate_secs(int rate);

// Invalid-value codes: a value below HIST_INVALID_LIMIT is a code.
constexpr int32_t HIST_INVALID_LIMIT = -2000000000;
constexpr int32_t HIST_VAL_NOT_SAMPLED = -2000000001;
constexpr int32_t HIST_VAL_NONE = -2000000002;
constexpr int32_t HIST_VAL_FAULT = -2000000003;
constexpr int32_t HIST_VAL_UNAVAILABLE = -2000000004;
constexpr int32_t HIST_VAL_CODE5 = -2000000005;
inline bool Hist_is_invalid(int32_t v) { return v < HIST_INVALID_LIMIT; }

// Storage types of samples.
enum : uint8_t {
  HDT_U8 = 0,
  HDT_U16 = 1,
  HDT_TENTHS = 2,
  HDT_S16 = 3,
  HDT_S32 = 4,
  HDT_TENTHS32 = 15,
};
// Bytes of a full value of a data type (1, 2 or 4).
int Hist_value_size(int dtype);

enum : uint8_t {
  HIST_STATE_NEVER = 0,
  HIST_STATE_CLEARED = 1,
  HIST_STATE_CONFIGURED = 3,
  HIST_STATE_STOPPED = 4,
  HIST_STATE_RUNNING = 5,
};
constexpr uint8_t HIST_NODE_PLAIN = 255;  // node type of a plain parameter

// Page head (the page's last 16 bytes, little-endian).
struct hist_page_head {
  int32_t serial;  // the point's create time when the page was started
  int32_t first_time;
  int32_t last_time;
  uint16_t point;  // 1..600, 0 empty
  uint16_t older;  // next older page, 0 none
};
void Hist_head_load(hist_page_head* h, const uint8_t* page);
void Hist_head_store(uint8_t* page, const hist_page_head& h);

// Encoder state of a point (16 bytes, little-endian).
struct hist_info {
  int32_t last_value;
  uint16_t repeat;  // length of the run ending the stream
  uint16_t used;    // sample bytes written
  int32_t first_time;
  int32_t last_time;
};
void Hist_info_load(hist_info* s, const uint8_t* rec);
void Hist_info_store(uint8_t* rec, const hist_info& s);

// The current pages in runtime memory (element n - 1 is point n's page).
// They are not a dictionary row: a record parameter holds at most 64 bytes.
extern uint8_t hist_dram_page[DIM_LDP][HIST_PAGE_SIZE];
// The records of point index i (0..599); null outside.
uint8_t* Hist_page_of(int i);
uint8_t* Hist_info_of(int i);    // hist_dram_info, 16 bytes
uint16_t Hist_dirty_idx(int i);  // hist_dram_dirty_idx
void Hist_set_dirty_idx(int i, uint16_t v);
// Clears page, working state and dirty index of point index i.
void Hist_clear_point(int i);

// ---- Sample coding ------------------------------------------------------
// Appends a value at the used length (1, 2 or 4 bytes big-endian); returns
// the first byte written, -1 when nothing was written.
int Hist_put_bytes(int i, int32_t value, int dtype);
// Appends the marker of an invalid code (0x81 for any but codes 4 and 5).
void Hist_put_invalid(int i, int32_t code);
// Starts point index i's page with its first value at time t.
void Hist_new_page(int i, int32_t value, int dtype, int32_t t, uint16_t older);
// Appends one sample of point index i at slot time t.
void Hist_encode_sample(int i, int32_t t, int32_t value, int rate, int dtype, int32_t dead_band);

struct hist_decoder {
  const uint8_t* head;
  const uint8_t* data;
  int32_t value;
  uint32_t time;  // slot time of the current value
  uint32_t interval;
  uint32_t pending;   // repeats still to consume
  uint16_t code_pos;  // position of the repeat code being consumed
  uint16_t pos;       // read position
  uint8_t dtype;
};
// rate 255 and dtype 255 keep the state's interval and type. page: the 528
// bytes (data first, head last).
void Hist_decode_start(hist_decoder* st, const uint8_t* page, int rate, int dtype);
// Advances to the slot that holds t; returns the value at t.
int32_t Hist_decode_until(uint32_t t, hist_decoder* st);

// ---- Full pages ---------------------------------------------------------
// Archives point index i's full page and queues its next page, which starts
// with the sample (t, value) after the slot.
void Hist_archive_page(int i, int32_t t, int32_t value, int dtype);
struct hist_new_page_entry {
  uint16_t point_index;
  uint16_t older;
  int32_t value;
  int32_t time;
  uint8_t dtype;
};
extern hist_new_page_entry hist_new_page_queue[DIM_LDP];
extern int hist_new_page_count;
