// Quill_request: intake, language, dispatch and the answer's header, the
// sub-codes answered here (0, 1, 12, 15..19, 21) and the shared texts.
#include "links/quill_server.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/sram.h"
#include "Database/pnums.h"
#include "links/quill_io.h"
#include "links/quill_session.h"
#include "platform/log.h"
#include "slib/router.h"

quill_state_rec quill_state;

void Quill_state_reset() { quill_state = quill_state_rec{}; }
uint8_t DebugQuill = 0;

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The language of the answer: the one the requester's PC chose for itself
// over this conversation (810), else by the requester's node: PC nodes 111
// and up take the front end's language setting, the others the request
// server's. The settings count languages as the parameter file does.
uint8_t Answer_language(uint16_t requester, int conv) {
  int number = Quill_chosen_language(requester / 256, conv);
  if (number < 0)
    number =
        requester / 256 - 100 > 10 ? Db_getval(syst_language_pm) : Db_getval(syst_language_quill);
  static const uint8_t map[8] = {0, 1, 2, 3, 6, 5, 4, 7};
  return number >= 0 && number < 8 ? map[number] : 0;
}

int Refused(uint8_t*, const quill_req&) { return 0; }

// Sub-code 1: the unit's identity.
int Unit_identity(uint8_t* packet, const quill_req&) {
  char store[64] = "", unit[64] = "";
  Db_gets(store, syst_store_name);
  Db_gets(unit, syst_velkor_name);
  quill_out out = Quill_out_at(packet, QUILL_HEADER);
  if (!out.Printf("version<%06d> store<%s> unit<%s>", Sram_version(), store, unit)) return 0;
  return out.pos - QUILL_HEADER + 1;
}

int Not_served(uint8_t* packet, const quill_req&) {
  Pc_printf("Db Interface received unknown Quill sub-code:%d\n", Get16(packet + 4));
  return 0;
}

int Accepted(uint8_t*, const quill_req&) { return 0; }

// The handlers by sub-code; null: not built yet, answered as refused.
const quill_handler quill_table[QUILL_SUBCODES] = {
    Refused,               // 0 refused request
    Unit_identity,         // 1 version, store and unit name
    Quill_types,           // 2 point and node types with their counts
    Quill_POINTS,          // 3 configured points of one type
    Quill_VALUES,          // 4 values and states of a list of points
    Quill_alarm_ack,       // 5 acknowledge one alarm-log row
    Quill_alarm_log6,      // 6 alarm-log summary or one row
    Quill_alarm_log7,      // 7 clear the alarm log, or its summary
    Quill_auth,            // 8 level of the first connection
    Quill_login,           // 9 log in
    Quill_contact,         // 10 service contact
    Quill_INFO,            // 11 value of one point
    Not_served,            // 12
    Quill_groups,          // 13 suction groups
    Quill_CASE,            // 14 case and circuit data
    Not_served,            // 15
    Not_served,            // 16
    Not_served,            // 17
    Not_served,            // 18
    Not_served,            // 19
    Quill_tree,            // 20 equipment tree
    Accepted,              // 21
    Quill_HIST_CFG,        // 22 history configuration
    Quill_ALM,             // 23 alarm set points
    Quill_SAMPLES,         // 24 history samples
    Quill_setpoints,       // 25 two set points with limits
    Quill_setpoint_write,  // 26 set-point writes
    Quill_summary,         // 27 rack and suction summary
    Quill_case_row,        // 28 case rows of a suction group
    Quill_lighting_row,    // 29 lighting zone rows
    Quill_hvac_row,        // 30 HVAC unit rows
    Quill_manual_defrost,  // 31 manual defrost
    Quill_zone_override,   // 32 lighting zone override
    Quill_alarm_log33,     // 33 alarm-log summary, long form
    Quill_alarm_log34,     // 34 long summary or two rows
    Quill_hvac_page,       // 35 HVAC unit rows by three
    Quill_lighting_page,   // 36 lighting zone rows by three
    Quill_case_page,       // 37 case rows, paged
    Quill_point_override,  // 38 relay override
    Quill_clock_read,      // 39 clock read
    Quill_clock_set,       // 40 clock set
    Quill_main_switch,     // 41 generic device main switch
    Quill_pack_values,     // 42 generic pack node values
};

}  // namespace

void Quill_answer_header(uint8_t* packet, uint16_t subcode, uint16_t answer_len) {
  Put16(packet + 2, static_cast<uint16_t>(answer_len + QUILL_HEADER));
  Put16(packet + 4, subcode);
  Put16(packet + 6, answer_len);
}

uint16_t Quill_serve(uint16_t requester, int conv, uint8_t* packet, size_t received, int conn) {
  const uint16_t subcode = Get16(packet + 4);
  const uint16_t length = Get16(packet + 6);
  const bool whole = received >= QUILL_HEADER && length <= received - QUILL_HEADER;
  quill_state.quill_lang = Answer_language(requester, conv);
  Quill_identify(requester, conv, conn);
  const quill_req req{packet, QUILL_HEADER + (length <= QUILL_DATA_MAX ? length : 0)};
  quill_handler h = nullptr;
  if (whole && packet[0] == this_unit_addr && length <= QUILL_DATA_MAX && subcode < QUILL_SUBCODES)
    h = quill_table[subcode];
  if (h && !Quill_allowed(subcode, req)) h = nullptr;
  if (!h || h == Refused) {
    Quill_answer_header(packet, 0, 0);
    return QUILL_HEADER;
  }
  int n = h(packet, req);
  if (n < 0 || n > QUILL_DATA_MAX) n = 0;
  Quill_answer_header(packet, subcode, static_cast<uint16_t>(n));
  return static_cast<uint16_t>(n + QUILL_HEADER);
}

uint16_t Quill_request(uint16_t requester, uint8_t* packet) {
  return Quill_serve(requester, 0, packet, QUILL_PACKET_SIZE, 0);
}
