// The field-node types and their point tables: how each type is addressed in
// the parameter database, which function code its messages carry, how its
// points are numbered on the wire and which parameters they map to. The
// tables are generated from devices/octl_*.tbl; only the init lists they
// point to are writable (the ZMX sequence rewrites rows 0 and 7 of its list).
#pragma once
#include <cstdint>

#include "slib/func_codes.h"
#include "slib/node_link.h"

// Wire data kinds of a point.
enum : uint8_t {
  PK_U8 = 0,
  PK_U16 = 1,
  PK_FLOAT = 2,
  PK_S16 = 3,
  PK_S32 = 4,
  PK_TEXT = 5,    // NUL-terminated, at most the parameter's byte size
  PK_RECORD = 6,  // the parameter's bytes as stored
};

struct octl_point {
  uint16_t pnum;     // parameter sent for the point; 0: the work parameter first_pnum + id
  uint16_t wire_id;  // the point's id on the wire (its index in the table)
  uint16_t scale;    // value sent = value x scale; received = raw / scale
  uint8_t kind;      // PK_*
  uint8_t index;     // first index used when reading the parameter to send (0 none)
};

constexpr int OCTL_INIT_ROW = 8;
constexpr uint16_t OCTL_NO_ID = 0xFFFF;  // fills the unused places of an init row
// Point ids sent in one initialisation step; an id at or above the type's
// point count ends the row.
typedef uint16_t octl_init_row[OCTL_INIT_ROW];

struct octl_second {
  uint16_t pnum;
  uint16_t index;  // index into the type's timestamp parameter
};

struct octl_solvo_parm {
  uint16_t pnum;
  uint16_t id;
};

struct octl_type_def {
  uint32_t name_phrase;       // phrase of the type's name (low 16 bits); 0: the English name below
  const octl_point* points;   // point table, null for none
  const octl_init_row* init;  // init list, null for none
  uint16_t count;             // points: valid ids are 0..count-1
  uint16_t steps;             // initialisation steps
  func_code fc;               // function code of the type's node messages, FC_NONE none
  uint16_t first_pnum;        // work parameter of point id 0, 0 none
  uint16_t last_pnum;         // highest work parameter
  uint16_t addr_pnum;         // board-point map giving the node of each device of the type
  uint16_t stamp_pnum;        // per-value receive times (CR, GN), 0 none
  const octl_second* second;
  uint16_t second_count;
  const char* code;  // "OI" .. "GN"; texts and file names use its first two characters
  const char* name;  // the type's name shown to the user, in English
};

extern const octl_type_def octl_type_rec[NUM_NODE_TYPES];
extern const octl_point octl_zmx_points[255];
extern const octl_point octl_rt_points[350];
extern const octl_point octl_em_points[5];
extern const octl_point octl_hv_points[1];
// The types' initialisation rows; a ZMX sequence works on its own copy.
extern const octl_init_row octl_zmx_init[8];
extern const octl_init_row octl_rt_init[35];
extern const octl_init_row octl_em_init[1];
// Variants of the ZMX rows 0 and 7: A row 0 for the first controller family,
// B row 0 for a controller of version 0, C row 0 for other versions, D row 7
// for version 4 and above.
extern const octl_init_row octl_zmx_a_row;
extern const octl_init_row octl_zmx_b_row;
extern const octl_init_row octl_zmx_c_row;
extern const octl_init_row octl_zmx_d_row;
extern const octl_second octl_cr_second[20];
// Parameter and two-byte point id of each SV setting, in the order sent.
extern const octl_solvo_parm solvo_parms[36];

// The point record of a type's id, null when the type has no table or the id
// is not below its count.
const octl_point* Octl_point(point_type node_type, int id);
// The parameter a point's value is read from and stored in: its explicit
// pnum, else the work parameter first_pnum + id (0 when the type has none).
int Octl_point_pnum(point_type node_type, int id);
// Wire size of a point's value: kinds 0..4 by kind, text and record the
// byte size of the point's parameter; -1 for a type outside 0..16, a type
// without table, an id not below the count, a parameter that is not defined
// (text, record) or an unknown kind.
int Get_octl_point_size(point_type node_type, int id);
// The type's name in the display language, or its English name.
const char* Octl_type_name(point_type node_type);
