// The request server (Quill): one request in one packet {u8 node, u8, u16
// word, u16 sub-code, u16 length, data}, header little-endian, answered in
// place over the request in the same 528-byte buffer. The carriers are the
// PC link's function code 880 (links/dbif_task) and the "Quill Item" poke
// (links/dde); the server knows neither. The handlers sit in quill_*.cpp by
// family; sessions and access in quill_session.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Database/engine/parm_def.h"

constexpr int QUILL_HEADER = 8;
constexpr int QUILL_DATA_MAX = 520;
constexpr int QUILL_PACKET_SIZE = QUILL_HEADER + QUILL_DATA_MAX;  // 528
constexpr int QUILL_SUBCODES = 43;                                // 0..42

// The request server's record; Quill_state_reset puts it back.
struct quill_state_rec {
  // The language (0..7) of the request being served.
  uint8_t quill_lang = 0;
  // The server's own dimension context (history requests); cleared by the
  // database-interface task at its start.
  int32_t Quilldims[NUM_DIM_KINDS] = {};
};
extern quill_state_rec quill_state;
void Quill_state_reset();
// Setting "DebugQuill" (section "Zud AD"): 1 logs the points of sub-codes 4
// and 23 and the answer of a login.
extern uint8_t DebugQuill;

// Serves the request of requester (node * 256 + task) in packet (528 bytes);
// returns the answer's total length (answer bytes + 8).
uint16_t Quill_request(uint16_t requester, uint8_t* packet);
// What the carriers call: received is the number of packet bytes that came;
// a length field beyond them answers as refused (sub-code 0). conv is the
// conversation of the link that carried the request (0 this process): a
// session is found only over the conversation that logged it in. conn is the
// requester's PC connection entry (0 none).
uint16_t Quill_serve(uint16_t requester, int conv, uint8_t* packet, size_t received, int conn);
// Writes the header of an answer: node byte kept, total, sub-code, length.
void Quill_answer_header(uint8_t* packet, uint16_t subcode, uint16_t answer_len);

// Texts in quill_lang.
const char* Quill_phrase(int id);
const char* Quill_list_text(int list, int value);
// Display name of circuit (rack, group, circuit, one-based) into out (size
// bytes); returns out.
char* Quill_point_name(char* out, size_t size, int rack, int group, int circuit);
// The same, finding the rack that owns the suction group; "n error" when none.
char* Circuit_name_text(char* out, size_t size, int group, int circuit);
// Display name of lighting zone (one-based): its list item, or the edited
// name for "User Def.".
char* Quill_zone_name(char* out, size_t size, int zone);
// Status rows (0-based indices) into out: a case or sensor of a circuit
// ("g error" for indices beyond 5 groups, 40 circuits, 15 sensors), a
// lighting zone, an HVAC unit.
char* Quill_case_rows(char* out, size_t size, int group, int circuit, int sensor);
char* Quill_lighting_rows(char* out, size_t size, int zone);
char* Quill_hvac_rows(char* out, size_t size, int unit);
