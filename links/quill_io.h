// Reading a request and writing an answer of the request server: the reader
// sees only the bytes inside 8 + the request's length, the writer appends
// only inside its buffer (the 528-byte packet, or a local one) and remembers
// that something did not fit.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "links/quill_server.h"

struct quill_req {
  const uint8_t* p;
  int end;  // 8 + length, at most QUILL_PACKET_SIZE
  // Byte at packet offset off; 0 outside the request.
  int At(int off) const { return off >= 0 && off < end ? p[off] : 0; }
  bool Has(int off, int n) const { return off >= 0 && off + n <= end; }
  int Length() const { return end - QUILL_HEADER; }
};

struct quill_out {
  uint8_t* buf;
  int cap;    // bytes buf holds
  int pos;    // next byte written
  bool full;  // an append did not fit (and was not made)

  bool Room(int n) {
    if (n < 0 || pos + n > cap) {
      full = true;
      return false;
    }
    return true;
  }
  bool Byte(int v) {
    if (!Room(1)) return false;
    buf[pos++] = static_cast<uint8_t>(v);
    return true;
  }
  // Big-endian, as the values of the answers travel.
  bool Word(int v) { return Room(2) && Byte(v >> 8) && Byte(v); }
  bool Long(uint32_t v) {
    return Room(4) && Byte(static_cast<int>(v >> 24)) && Byte(static_cast<int>(v >> 16)) &&
           Byte(static_cast<int>(v >> 8)) && Byte(static_cast<int>(v));
  }
  bool Bytes(const void* src, int n) {
    if (!Room(n)) return false;
    memcpy(buf + pos, src, static_cast<size_t>(n));
    pos += n;
    return true;
  }
  // Text without its NUL; the NUL is kept after it when there is room.
  bool Text(const char* s) {
    const int n = static_cast<int>(strlen(s));
    if (!Bytes(s, n)) return false;
    if (pos < cap) buf[pos] = 0;
    return true;
  }
  bool Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char t[QUILL_PACKET_SIZE + 1];
    va_list ap;
    va_start(ap, fmt);
    const int n = vsnprintf(t, sizeof t, fmt, ap);
    va_end(ap);
    if (n < 0 || n >= static_cast<int>(sizeof t)) {
      full = true;
      return false;
    }
    return Text(t);
  }
};

// A writer over the packet from offset at.
inline quill_out Quill_out_at(uint8_t* packet, int at) {
  return quill_out{packet, QUILL_PACKET_SIZE, at, false};
}

// Handlers, one per sub-code: the packet and its request; each returns the
// answer length (bytes from 8).
using quill_handler = int (*)(uint8_t* packet, const quill_req& req);

// The family handlers (quill_points.cpp, quill_alarms.cpp, quill_users.cpp).
int Quill_types(uint8_t* packet, const quill_req& req);      // 2
int Quill_POINTS(uint8_t* packet, const quill_req& req);     // 3
int Quill_VALUES(uint8_t* packet, const quill_req& req);     // 4
int Quill_INFO(uint8_t* packet, const quill_req& req);       // 11
int Quill_ALM(uint8_t* packet, const quill_req& req);        // 23
int Quill_alarm_ack(uint8_t* packet, const quill_req& req);  // 5
int Quill_alarm_log6(uint8_t* packet, const quill_req& req);
int Quill_alarm_log7(uint8_t* packet, const quill_req& req);
int Quill_alarm_log33(uint8_t* packet, const quill_req& req);
int Quill_alarm_log34(uint8_t* packet, const quill_req& req);
int Quill_auth(uint8_t* packet, const quill_req& req);     // 8
int Quill_login(uint8_t* packet, const quill_req& req);    // 9
int Quill_contact(uint8_t* packet, const quill_req& req);  // 10
// quill_commands.cpp
int Quill_manual_defrost(uint8_t* packet, const quill_req& req);  // 31
int Quill_zone_override(uint8_t* packet, const quill_req& req);   // 32
int Quill_point_override(uint8_t* packet, const quill_req& req);  // 38
int Quill_clock_read(uint8_t* packet, const quill_req& req);      // 39
int Quill_clock_set(uint8_t* packet, const quill_req& req);       // 40
// quill_equipment.cpp
int Quill_groups(uint8_t* packet, const quill_req& req);         // 13
int Quill_tree(uint8_t* packet, const quill_req& req);           // 20
int Quill_summary(uint8_t* packet, const quill_req& req);        // 27
int Quill_case_row(uint8_t* packet, const quill_req& req);       // 28
int Quill_lighting_row(uint8_t* packet, const quill_req& req);   // 29
int Quill_hvac_row(uint8_t* packet, const quill_req& req);       // 30
int Quill_hvac_page(uint8_t* packet, const quill_req& req);      // 35
int Quill_lighting_page(uint8_t* packet, const quill_req& req);  // 36
int Quill_case_page(uint8_t* packet, const quill_req& req);      // 37
// quill_case.cpp
int Quill_CASE(uint8_t* packet, const quill_req& req);  // 14
// quill_history.cpp
int Quill_HIST_CFG(uint8_t* packet, const quill_req& req);  // 22
int Quill_SAMPLES(uint8_t* packet, const quill_req& req);   // 24
// Whether logged point i records a parameter of the circuit (set 1) or the
// subcooler (set 2) that Quilldims names.
bool Quill_ldp_matches(int i, int set);
// quill_generic.cpp
int Quill_setpoints(uint8_t* packet, const quill_req& req);       // 25
int Quill_setpoint_write(uint8_t* packet, const quill_req& req);  // 26
int Quill_main_switch(uint8_t* packet, const quill_req& req);     // 41
int Quill_pack_values(uint8_t* packet, const quill_req& req);     // 42
