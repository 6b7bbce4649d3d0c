// The alarm log over the request server: summaries of the log (short: which
// rows are active; long: and which are acknowledged), single rows as the
// alarm report's text, acknowledgement and clearing (sub-codes 5, 6, 7, 33,
// 34).
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "alarms/alarm_export.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_log.h"
#include "links/quill_io.h"
#include "links/quill_session.h"
#include "platform/log.h"

namespace {

constexpr int ASK_SUMMARY = 0xFF, ASK_CLEAR = 0xFE;
constexpr int SHORT_SUMMARY_LEN = 103, LONG_SUMMARY_LEN = 203;
constexpr int ROW_SLOT = 250;  // sub-code 34: bytes of one row's text
constexpr int ROW_SLOT1 = 12, ROW_SLOT2 = ROW_SLOT1 + ROW_SLOT;
constexpr int CLEAR_SCOPE_ALL = 4;

// Row positions 0..99 of the rows in use, newest first.
int Newest_first(int rows[DIM_ALRMS]) {
  int count = Db_getval(alog_count);
  if (count < 0) count = 0;
  if (count > DIM_ALRMS) count = DIM_ALRMS;
  int pos = Db_getval(alog_cursor);
  for (int i = 0; i < count; ++i) {
    pos = pos <= 0 || pos > DIM_ALRMS ? DIM_ALRMS - 1 : pos - 1;
    rows[i] = pos;
  }
  return count;
}

// The summary from byte 8: active count, cursor, count, then one byte per
// row (active), then for the long form one byte per row (acknowledged).
int Summary(uint8_t* packet, bool long_form) {
  const int len = long_form ? LONG_SUMMARY_LEN : SHORT_SUMMARY_LEN;
  memset(packet + QUILL_HEADER, 0, static_cast<size_t>(len));
  int rows[DIM_ALRMS];
  const int count = Newest_first(rows);
  int active = 0;
  for (int i = 0; i < count; ++i) {
    const bool on = Db_getval(alog_status, rows[i] + 1) == 1;
    active += on;
    packet[11 + i] = on;
    if (long_form) packet[11 + count + i] = Db_getval(alog_acknowledge, rows[i] + 1) != 0;
  }
  packet[8] = static_cast<uint8_t>(active);
  packet[9] = static_cast<uint8_t>(Db_getval(alog_cursor));
  packet[10] = static_cast<uint8_t>(count);
  return len;
}

bool Asks(const quill_req& req, int what) {
  return req.Length() == 1 && req.At(QUILL_HEADER) == what;
}

}  // namespace

int Quill_alarm_ack(uint8_t*, const quill_req& req) {
  Pc_printf("Quill ALARM ACK\n");
  const int word = req.At(8) * 256 + req.At(9);
  const int row = req.At(10) + 1;
  if (word == 0) return 0;
  if (Gl_putval(word, alog_acknowledge, row) != 0) return 0;
  Gl_putval(0, alog_alarm_warning);
  char line[128] = "";
  Alarm_point_text(line, row - 1, quill_state.quill_lang);
  Quill_audit("Alarm Acknowledged", line);
  return 0;
}

int Quill_alarm_log6(uint8_t* packet, const quill_req& req) {
  if (Asks(req, ASK_SUMMARY)) return Summary(packet, false);
  const int n = req.At(QUILL_HEADER);
  if (req.Length() != 1 || n < 1 || n > DIM_ALRMS) return 0;
  // The text from byte 9, bounded by the packet.
  char text[QUILL_PACKET_SIZE];
  const size_t len = Format_alarm_export(text, QUILL_PACKET_SIZE - 9, n, quill_state.quill_lang);
  memcpy(packet + 9, text, len + 1);
  int answer = static_cast<int>(len) + 2;
  // A row never answers the length of a summary.
  if (answer == SHORT_SUMMARY_LEN) ++answer;
  if (answer == LONG_SUMMARY_LEN) ++answer;
  return answer;
}

int Quill_alarm_log7(uint8_t* packet, const quill_req& req) {
  if (Asks(req, ASK_SUMMARY)) return Summary(packet, false);
  if (!Asks(req, ASK_CLEAR)) return 0;
  Req_clear_alarm_log(CLEAR_SCOPE_ALL);
  Quill_audit("Alarms", "Clear Alarm Log");
  return 0;
}

int Quill_alarm_log33(uint8_t* packet, const quill_req& req) {
  return Asks(req, ASK_SUMMARY) ? Summary(packet, true) : 0;
}

int Quill_alarm_log34(uint8_t* packet, const quill_req& req) {
  if (Asks(req, ASK_SUMMARY)) return Summary(packet, true);
  if (req.Length() != 4) return 0;
  const int asked = req.At(9);
  const int wanted[2] = {req.At(10), req.At(11)};
  memset(packet + ROW_SLOT1, 0, QUILL_PACKET_SIZE - ROW_SLOT1);
  packet[9] = 0;
  int answer = 0;
  for (int i = 0; i < asked && i < 2; ++i) {
    const int n = wanted[i];
    if (n == 0 || n > DIM_ALRMS) return 1;
    // Formatted here and checked before it goes into its slot.
    char text[QUILL_PACKET_SIZE];
    const size_t len = Format_alarm_export(text, sizeof text, n, quill_state.quill_lang);
    if (len > ROW_SLOT) return 2;
    if (len == 0) continue;
    memcpy(packet + (i == 0 ? ROW_SLOT1 : ROW_SLOT2), text, len);
    answer += ROW_SLOT;
    ++packet[9];
  }
  return answer;
}
