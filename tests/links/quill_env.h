// Test environment of the request server: the alarm core's environment (a
// database at its defaults, the alarm task started), the unit at address 0,
// no sessions, and helpers that build a request, serve it and read the
// answer.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "../alarms/alarm_env.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/dict.h"
#include "devices/have_records.h"
#include "links/quill_server.h"
#include "links/quill_session.h"

class QuillTest : public AlarmTest {
 protected:
  static constexpr uint16_t PC = 101 * 256;  // a front end on the PC link

  void SetUp() override {
    AlarmTest::SetUp();
    this_unit_addr = this_QX_addr = 0;
    Quill_sessions_reset();
    Reset_have_records();
    DebugQuill = 0;
    Log_capture_take();
  }

  struct answer {
    uint16_t total;
    std::vector<uint8_t> p;  // the whole packet after the call
    int subcode() const { return p[4] | p[5] << 8; }
    int length() const { return p[6] | p[7] << 8; }
    int word() const { return p[2] | p[3] << 8; }
    std::string text(int at) const { return reinterpret_cast<const char*>(p.data() + at); }
  };

  // A request to node of sub-code with data; length defaults to the data's.
  static std::vector<uint8_t> Request(int subcode, const std::vector<uint8_t>& data,
                                      int length = -1, int node = 0) {
    std::vector<uint8_t> p(QUILL_PACKET_SIZE, 0);
    const int len = length < 0 ? static_cast<int>(data.size()) : length;
    p[0] = static_cast<uint8_t>(node);
    p[4] = static_cast<uint8_t>(subcode);
    p[5] = static_cast<uint8_t>(subcode >> 8);
    p[6] = static_cast<uint8_t>(len);
    p[7] = static_cast<uint8_t>(len >> 8);
    std::memcpy(p.data() + QUILL_HEADER, data.data(), std::min<size_t>(data.size(), 520));
    return p;
  }
  static answer Serve(std::vector<uint8_t> p, uint16_t requester = PC, int conn = 0) {
    answer a;
    a.total = Quill_serve(requester, 0, p.data(), p.size(), conn);
    a.p = p;
    return a;
  }
  static answer Ask(int subcode, const std::vector<uint8_t>& data, uint16_t requester = PC) {
    return Serve(Request(subcode, data), requester);
  }

  // Board point k of type t at address code, configured as the unit does.
  static void Point(point_type t, int k, int32_t code) {
    const int r = Pt_row(t);
    ASSERT_EQ(Db_putval(0, bptype_defs[r].pnum[0], IDX_BPINDEX, k), DB_AOK) << r << " " << k;
    ASSERT_EQ(Db_putval(code, bptype_defs[r].pnum[0], IDX_BPINDEX, k), DB_AOK) << r << " " << k;
  }
  // The bytes of a record parameter of board point k.
  static void Record(int32_t pnum, int k, const std::vector<uint8_t>& bytes) {
    uint8_t r[64] = {};
    std::memcpy(r, bytes.data(), bytes.size());
    ASSERT_EQ(Db_puta(r, pnum, IDX_BPINDEX, k), DB_AOK);
  }
};
