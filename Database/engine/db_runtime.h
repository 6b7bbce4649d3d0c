// Runtime tables that the stored image does not keep, rebuilt from stored
// parameters after every start-up and every database load: the owner maps of
// the board points with their saved values and tags, the board/point
// allocation and count tables (dbsy_), and the dependency tables of the
// calculation objects; and the re-initialisation of parameters by name
// prefix.
//
// Calculation objects are numbered 0..207: 0..95 the calculated points,
// 96..159 the 64 relay-output control points (mis_ro), 160..207 the 48
// analog-output control points (mis_vo). Tables name them 1-based.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

#include "Database/engine/cal_layout.h"

constexpr int CAL_OBJECTS = 208;
constexpr int CAL_RO_FIRST = 96;      // first relay-output control object
constexpr int CAL_VO_FIRST = 160;     // first analog-output control object
constexpr int BP_LIST_MAX = 726;      // dbsy_point_list entries
constexpr int MODULE_LIST_MAX = 226;  // dbsy_module_list entries

// Whether a dbsy_point_list entry is the end of the list: an unused entry has
// neither node (byte 4) nor point (byte 6). A node device's own entry has
// point 0 too, but a node: the list goes on after it.
inline bool Point_list_end(const uint8_t* entry) { return entry[4] == 0 && entry[6] == 0; }

// The owner maps from the ownership tables (boot_*_pnum, boot_*_dim1..3) and
// the saved runtime values (boot_data_*); with tags also the point tags, and a
// point allocated but neither configured nor owned is freed. Owner records
// that name no map parameter of the point's class, or indices beyond the
// owner's bounds, are skipped (one log line per rebuild).
void Db_restore_bp_maps(bool with_tags);
// The board-point runtime tables: index maps by point type and address,
// point and board counts, the module and point lists, the point information.
// Nothing while the memory map is not built.
void Db_rebuild_bp_alloc();
// Db_rebuild_bp_alloc, then the dependency tables of the calculation
// objects. Nothing while the memory map is not built.
void Db_rebuild_io_tables();
// Enters one input reference of the object on top of the chain (chain[depth
// - 1]) into the dependency tables: ref > 0 a board point of that point type,
// ref < 0 calculated point -ref. Returns the 1-based number of the object that
// drives the referenced point, 0 for none, -1 for an invalid reference or a
// cycle.
int Cal_add_dependency(point_type ptype, int32_t ref, const uint8_t* chain, int depth);

// Bit sets of calculation objects, kept in s32 words but numbered by bytes:
// object k is bit 7 - k % 8 of byte k / 8 (from the most significant bit of
// the first byte), so whole sets combine word by word.
void Cal_bit_set(uint8_t* words, int k);
bool Cal_bit_test(const uint8_t* words, int k);
