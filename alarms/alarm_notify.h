// Notifications between units: every change of a local log row goes to the
// logger unit (or the connected unit) as function code 805, which keeps the
// store's network alarm list of 100 rows of 125 bytes.
#pragma once
#include <cstdint>

#include "slib/alarm_msgs.h"

struct msg_buf;

constexpr int NOTIFY_LEN_CLEARED = 7;
constexpr int NOTIFY_LEN_ACKED = 9;
constexpr int NOTIFY_LEN_NEW = 125;

// Byte offsets of a network row (the body of a 125-byte notification).
enum : int {
  NR_UNIT = 0,
  NR_TYPE_LO = 1,
  NR_TYPE_HI = 2,
  NR_FLAGS = 3,
  NR_ARGS = 4,
  NR_TRIPPED = 7,  // four bytes, least significant first
  NR_POINT = 11,   // point text, 40 bytes
  NR_POINT_LEN = 40,
  NR_NAME = 52,  // name text, 24 bytes
  NR_NAME_LEN = 24,
  NR_VALUE = 77,  // value text, 40 bytes
  NR_VALUE_LEN = 40,
  NR_SENT = 123,     // sent in the current output job
  NR_PRINTED = 124,  // printed at least once
};
enum : uint8_t { NRF_ACTIVE = 1, NRF_ACKED = 2 };

// Row r (one-based, up to DIM_ALRMN) of the network alarm list, read or written whole
// (NOTIFY_LEN_NEW bytes): one database call, so one change stamp and one
// trace line a row. The database's result code.
int Network_row_get(uint8_t* row, int r);
int Network_row_put(const uint8_t* row, int r);

// Whether log row 0..99 goes to the logger unit by its action.
bool Alarm_action_selected(int row);
// A received 805.
void Network_alarm_message(const msg_buf* msg);
// Fills the body and length of the notification of log row 0..99; arg is the
// alarm's board point (configured) or first index (fixed).
void Build_alarm_notify(msg_buf* msg, int row, int arg);
