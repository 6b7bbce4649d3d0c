// The browser's number space below the parameters: number 1 is the memory
// viewer, 2..21 the diagnostic views of the unit's internals. Record k - 1 of
// diag_views describes number k.
#pragma once
#include <cstdint>

// Element kinds beyond the database's data types 0..6.
constexpr uint8_t DV_ELEMENT_TEXT = 123;  // the callback writes the text of one element
constexpr uint8_t DV_PAGE = 124;          // the callback writes a whole page

// The viewer's own dimension kinds, after the dictionary's 219.
enum : int {
  BK_PKGRP = 219,  // bounds set by the memory viewer
  BK_PKROW,
  BK_PKCOL,
  BK_DBDIM,
  BK_MILLE,
  BK_HPAGE,
  BK_STACK,
  BK_QUEUE,
  BK_FMASK,
  BK_FILE,
  BK_CENTU,
  BK_ACT,
  BK_FBLOC,
  BK_END,  // 232: one past the last kind
};

// (grp, row, col) indices -> view_text.
typedef void (*view_cb)(int32_t g, int32_t r, int32_t c);

struct diag_view {
  uint32_t source;   // unit address of the data (plain data views; the viewer's start)
  view_cb callback;  // element-text and page views
  char legend1[23];
  char legend2[15], legend3[15], legend4[15];
  char header[41];  // 40 characters
  uint8_t spare;
  uint8_t kind;  // data type 0..6, DV_ELEMENT_TEXT, DV_PAGE; the viewer's memory type
  uint8_t size;  // element size; text views: line length + 1
  uint8_t ndims;
  uint8_t width;
  uint8_t dim[3];   // kinds of slots grp, row, col (0 none)
  uint8_t step[3];  // page steps of slots grp, row, col
};

constexpr int NUM_DIAG_VIEWS = 21;
extern diag_view diag_views[NUM_DIAG_VIEWS];

constexpr int VIEW_TEXT_SIZE = 3000;
// What a view callback hands back; View_state_reset clears it.
struct view_rec {
  char view_text[VIEW_TEXT_SIZE + 1] = {};  // what a view callback writes
  bool view_stop = false;                   // set by a callback whose data is not available
};
extern view_rec view_state;
void View_state_reset();

// Fills the table (once; the memory viewer's set-up calls it).
void Init_diag_views();

// Bound and name of a dimension kind: the dictionary's below 219, the
// viewer's for 219..231; bound 1 and "" for anything else.
int32_t Browse_kind_bound(int kind);
const char* Browse_kind_name(int kind);
// The memory viewer sets the bounds of PKGRP, PKROW and PKCOL.
void Set_browse_kind_bound(int kind, int32_t bound);
// Kind of a name: the dictionary's kinds, then the viewer's; -1 unknown.
int Browse_kind_named(const char* name);

// Prepares the legends and header of the view that number shows.
void View_menu(int32_t number, const int32_t* ctx);
