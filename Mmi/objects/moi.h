// Screen objects: the numbered ids of phrases, screen functions, icons,
// screens and text lists, their names and the record lookups.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/objects/screen_rec.h"

using moi = uint16_t;
constexpr int MOI_MAX = 7878;
constexpr int FIRST_VIF = 4020, FIRST_GEF = 5198, FIRST_PUF = 5764, FIRST_ICO = 6209;
constexpr int FIRST_SCN = 6311, FIRST_LIS = 7029, FIRST_ARF = 7348, FIRST_ENF = 7494;
constexpr int FIRST_KEF = 7810, FIRST_EXF = 7856;
constexpr int NUM_SCREENS = 718, NUM_LISTS = 319, NUM_ICONS = 102;

// The whole range, then one pair per kind: FPH MPH VIF GEF PUF ICO SCN LIS ARF
// ENF KEF EXF (FPH from 1, so phrase 0 is never found by name).
extern const uint16_t moi_range[13][2];
extern const char* const moi_kind_prefix[12];
// Kind index 0..11 of an id, -1 above MOI_MAX.
int Moi_kind(int id);

// Text list: count, first value, then count phrase ids.
using list_rec = uint16_t;

struct icon_rec {
  uint16_t code;          // display code 0x2000 + n; k images own k codes
  uint8_t width, height;  // cells
  uint8_t images, images2;
  uint8_t zero[2];
  const uint8_t* bitmap[4];  // s1, s4, l1, l8 (l1 may be null)
};

// Name of every id 0..7878 without its kind prefix; filled by Build_moi_names.
extern const char* mo_id[MOI_MAX + 1];

// Builds the name table; later calls return at once. The engine's start-up
// (Init_moi_names, Mmi/edit/screen_objects.h) builds it with the code map and
// the phrase table.
void Build_moi_names();
// Symbolic name ("VIF_yes_func", "SCN_00_0001"; "" for 0, "?" above 7878);
// dst holds at least 48 bytes.
char* Get_moi_name(char* dst, int id);
// Id of a symbolic name, 0 when there is none.
int Find_moi_by_name(const char* name);

const list_rec* Get_list_rec(int id);
int Get_list_phrase_id(int list, int value);
int Find_list_value(int list, int phrase);

const icon_rec* Get_icon_rec(int id);
const screen_rec* Get_screen_rec(int id);
// Id of screen NN-NNNN (key NN * 10000 + NNNN), or the complement of the id
// of the first screen with a larger key (7029 when none).
int Find_screen_moi(int32_t key);
