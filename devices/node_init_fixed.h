// Initialisation messages of fixed layout (DM and DC circuit controllers, CT
// unit controllers): each body is built in host order into a zeroed 32-byte
// buffer, then turned to the big-endian wire order by its width list.
#pragma once
#include <cstdint>

#include "devices/node_init.h"  // node_init_state: the node of the message

constexpr int INIT_MSG_BODY = 32;

// A width list: the first byte is the number of entries, each entry the
// width (1, 2 or 4) of one field from the start of the body.
void Swap_init_msg(uint8_t* body, const uint8_t* widths);

// One message of a sequence: its code, length, builder and width list.
struct init_msg_def {
  uint16_t code;
  uint8_t length;
  void (*build)(uint8_t* body);
  const uint8_t* widths;
};
constexpr int DM_INIT_MSGS = 10, DC_INIT_MSGS = 11, CT_INIT_MSGS = 13;
extern const init_msg_def dm_init_msgs[DM_INIT_MSGS];
extern const init_msg_def dc_init_msgs[DC_INIT_MSGS];
extern const uint8_t* const DM_LAYOUTS[DM_INIT_MSGS];
extern const uint8_t* const DC_LAYOUTS[DC_INIT_MSGS];
extern const uint8_t* const CT_LAYOUTS[CT_INIT_MSGS];
extern const uint16_t ct_init_codes[CT_INIT_MSGS];

// Today's holiday 1..8 (the one bit set in the high byte of the day's bits),
// 0 on an ordinary day: the row of the CT controllers' schedules.
int Holiday_today();

// The builders read the circuit (suction group, circuit) or the HVAC unit of
// the screen context. They trace each field while node writes are traced.
void Build_dm_init_msg_100(uint8_t* body);
void Build_dm_init_msg_200(uint8_t* body);
void Build_dm_init_msg_300(uint8_t* body);
void Build_dm_init_msg_400(uint8_t* body);
void Build_dm_init_msg_500(uint8_t* body);
void Build_dm_init_msg_600(uint8_t* body);
void Build_dm_init_msg_700(uint8_t* body);
void Build_dm_init_msg_800(uint8_t* body);
void Build_dm_init_msg_820(uint8_t* body);
void Build_dm_init_msg_900(uint8_t* body);
void Build_dc_init_msg_100(uint8_t* body);
void Build_dc_init_msg_200(uint8_t* body);
void Build_dc_init_msg_300(uint8_t* body);
void Build_dc_init_msg_400(uint8_t* body);
void Build_dc_init_msg_500(uint8_t* body);
void Build_dc_init_msg_600(uint8_t* body);
void Build_dc_init_msg_700(uint8_t* body);
void Build_dc_init_msg_800(uint8_t* body);
void Build_dc_init_msg_900(uint8_t* body);
void Build_dc_init_msg_1000(uint8_t* body);
void Build_dc_init_msg_1100(uint8_t* body);
// Message `code` of the CT sequence (its code already in wire order, the
// rest still in host order); returns the length, 0 for an unknown code.
int Build_ct_init_msg(int code, uint8_t* body);
// The length of CT message `code`, 0 for a code that is none of the thirteen.
int Ct_msg_length(int code);
// Stores the fields of an upload's answer (body in wire order) to the message
// the sequence asked for last; false, with one log line, when the answer is
// not that message or is cut.
bool Store_ct_answer(const uint8_t* body, int len);

// A setting of the screen context's circuit or unit: dimensions of kind SG,
// CT and AH take the context's index, the others the explicit indices in turn
// (1 when none is left). An index out of range reads 0.
float Init_setting(int32_t pnum, int i1 = 1, int i2 = 1);
// The same as stored: tenths as a number of tenths.
int32_t Init_stored(int32_t pnum, int i1 = 1, int i2 = 1);
// A time of day hhmm in minutes (truncating division, the sign kept).
int32_t Hhmm_minutes(int32_t hhmm);
// Minutes as a time of day hhmm, the sign kept: the inverse of Hhmm_minutes.
int32_t Minutes_hhmm(int32_t minutes);
// Stores a setting read back from a node at the indices Init_stored reads it
// (tenths as a number of tenths), as a global put; the database's result.
int Init_store(int32_t pnum, int32_t v, int i1 = 1, int i2 = 1);

// Writes the fields of a body in host order, tracing each while node writes
// are traced ("WR-DM( 5) label: value").
class Init_body {
 public:
  Init_body(uint8_t* body, const char* node_code, int code);
  void U8(int off, int32_t v, const char* label);
  void U16(int off, int32_t v, const char* label);  // also the s16 fields
  // n bytes of a text, zeros after its end.
  void Text(int off, const char* s, int n, const char* label);
  uint8_t* bytes() { return b_; }

 private:
  void Trace(const char* label, int32_t v) const;
  uint8_t* b_;
  const char* node_;
};

// A circuit controller's sequence (DM, DC): its names, node map and messages.
struct circuit_init {
  point_type type;         // node type
  const char* name;        // in the progress line
  const char* audit_name;  // in the audit entry
  int32_t addr_pnum;       // the circuit's node map [sg][ct][case]
  const init_msg_def* msgs;
  int count;
};
// One step: message `step` (1..count) is sent; the call after the last one
// ends the sequence and marks the node.
void Init_circuit_node(const circuit_init& s);
