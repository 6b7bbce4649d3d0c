// Board-point addresses: where a board point physically sits, as the u16
// address code kept per board point in its type's address-code parameter, and
// the decoded record, the encoder and decoders, the text forms shown on the
// screens and print-outs, small lookups by point type and the conversion of
// codes of the older coding.
//
// Address codes by range:
//   0              allocated, not configured
//   1..199         node device at address = code
//   301..1099      controller board: 200 + 100 x point + node (node 1..99, point 1..8)
//   1101..28999    rack controller (RCO): 1000 x point + 100 x board + node
//   29101..29895   8-point I/O module: 29000 + 100 x point + node (node 1..95)
//   29896..31695   16-point I/O module: 30000 + 100 x point + node
//   33001..60399   controller (Ctl): 32000 + 1000 x point + 200 x (board - 10) + node
//   65001..65096   calculated point: 65000 + point
//   65500          free (BP_FREE)
#pragma once
#include <cstddef>
#include <cstdint>

#include "Database/engine/db.h"
#include "slib/point_types.h"

// Address kinds beyond the point types 0..16 (the types of the boards).
constexpr uint8_t BPK_RCO = Pt_row(PT_RCO);
constexpr uint8_t BPK_CTL = Pt_row(PT_CTL);
constexpr uint8_t BPK_CAL = Pt_row(PT_CAL);
constexpr uint8_t BPK_RCO_RAW = 70;     // as RCO, the record's point printed as is
constexpr uint8_t BPK_CTL_NODE1 = 71;   // as Ctl, node = board x 100 + node, one-digit point
constexpr uint8_t BPK_CTL_NODE2 = 121;  // as Ctl, node = board x 100 + node, two-digit point
constexpr uint8_t BPK_INVALID = 0xFF;
constexpr point_type PT_ANY = PT_NONE;  // any type; the type of an invalid address

constexpr int BP_TEXT_SIZE = 16;

// One decoded address. An invalid address has point type and kind 0xFF and
// every other field 0.
struct bp_addr {
  point_type ptype;
  uint8_t kind;   // the point type, or the board's BPK_ kind
  uint8_t bpidx;  // board-point index, 0 when none
  uint8_t node;
  uint8_t board;
  uint8_t point;
  uint16_t code;
  uint8_t pt16;  // 16-point I/O module
  char text[BP_TEXT_SIZE];
};

// Limit tables by point type 0..3 (OI, RO, SI, VO).
extern const uint8_t max_mirexpt[4];  // points of the controller-board form
extern const uint8_t max_bxipt[4];    // points of the module forms
extern const uint8_t max_bximd[4];    // highest module number (node mod 16)
extern const uint8_t min_devpt[4];    // device points of RCO and Ctl controllers
extern const uint8_t max_devpt[4];

// Decoders and the encoder. Each fills the record and returns true when the
// address is valid.
bool Db_bp_from_code(bp_addr* out, point_type ptype, int32_t code);
bool Db_bp_from_bpidx(bp_addr* out, point_type ptype, int32_t bpidx);
bool Db_bp_from_parts(bp_addr* out, point_type ptype, int32_t node, int32_t board, int32_t point);
bool Db_bp_from_node(bp_addr* out, point_type ptype, int32_t node);
// Reads the board point of a map parameter's element (indices as for the
// engines) and decodes its address; returns the read's result code.
int Db_getbpaddr_v(bp_addr* out, int32_t pnum, const db_arg* args, int nargs);
template <class... A>
inline int Db_getbpaddr(bp_addr* out, int32_t pnum, A... ix) {
  static_assert(sizeof...(A) <= DB_MAX_ARGS, "too many index arguments");
  const db_arg args[sizeof...(A) + 1] = {db_arg(ix)...};
  return Db_getbpaddr_v(out, pnum, args, static_cast<int>(sizeof...(A)));
}

// Writes the record's text and returns it.
const char* Db_bp_text(bp_addr* a);

// Small lookups.
int Db_board_point_base(int kind, int point);     // device point of a board point, 0 outside
int Db_board_of_point16(int point);               // 10 or 11, 0 outside
int Db_board_of_point28(int point);               // point type 0..3 of a device point, 0xFF outside
int Db_board_point_num(int board, int point);     // point number on the board, 0 outside
int Db_pt_class(point_type ptype);                // class of a node type, 0xFF for the others
int Db_pt_valid_point(point_type ptype, int n);   // n when 1 <= n <= max address, else 0
int Db_pt_valid_point2(point_type ptype, int n);  // n when 1 <= n <= the type's point limit
// Name of what sits on a board point (at most size - 1 characters).
void Db_bp_device_name(char* out, size_t size, point_type ptype, int32_t bpidx);

// Code of the older coding (databases of version 2020 and below) in the
// current coding; 0 when it has none.
int32_t Db_bp_convert_old(point_type ptype, int32_t code);

// The board-point type setting: 0 pairs without board are controller-board
// points, nonzero I/O-module points.
int Db_bp_legacy_iotype();
