// The diagnostic view table, the viewer's dimension kinds and View_menu.
#include "service/diag_view.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/dict.h"
#include "Database/image/db_image.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/edit/edit_state.h"
#include "service/diag_views.h"
#include "service/peek.h"
#include "slib/tasks.h"

// Turns a constant table of view descriptions into the records the viewer works from, and keeps
// the bounds and names of the viewer's own dimension kinds. Init_diag_views has to run before the
// records are used: it copies the texts and resolves each dimension name to its kind number.
// View_menu then rewrites the headers and legends that carry live values, using the finished
// records. The callbacks stored in the records put their output in the shared view_state, so one
// view's text replaces another's.
diag_view diag_views[NUM_DIAG_VIEWS];
view_rec view_state;

// Clears the text and the stop flag together, so that a stop set by one callback does not carry
// over to the next view.
void View_state_reset() { view_state = view_rec{}; }

namespace {

struct view_kind {
  const char* name;
  int32_t bound;
};
// Indexed by kind - BK_PKGRP, so the order must follow the BK_ enum: BK_DBDIM, 222, is entry 3.
// The first three bounds stay 0 until Set_browse_kind_bound fills them, which is why the table is
// not const.
view_kind view_kinds[BK_END - BK_PKGRP] = {
    {"PKGRP", 0},    {"PKROW", 0},  {"PKCOL", 0},    {"DBDIM", 219}, {"MILLE", 17},
    {"HPAGE", 1000}, {"STACK", 64}, {"QUEUE", 0xFF}, {"FMASK", 8},   {"FILE", 999},
    {"CENTU", 6},    {"ACT", 3},    {"FBLOC", 4096},
};

// Equals the row step of both task views in protos, so a page step moves on by exactly one page of
// lines.
constexpr int TASK_VIEW_LINES = 18;

void Task_stack_view(int32_t, int32_t r, int32_t c) {
  Print_task_stack(view_state.view_text, sizeof view_state.view_text, r, c, TASK_VIEW_LINES);
}
void Task_list_view(int32_t, int32_t r, int32_t) {
  Print_task_list(view_state.view_text, sizeof view_state.view_text, r, TASK_VIEW_LINES);
}

// One record of the view as the unit lays it out; kinds by name, resolved at set-up.
struct view_proto {
  // Null marks a number without a view; Init_diag_views leaves its record zeroed.
  const char* header;
  const char* legend[4];
  uint8_t kind, size, width;
  // A null pointer and "" both mean that the slot has no dimension.
  const char* dim[3];
  uint8_t step[3];
  view_cb callback;
};

// Numbers 2..21.
const view_proto protos[NUM_DIAG_VIEWS - 1] = {
    {"cur_dim (current MMI dimension index)", {}, 4, 4, 5, {"", "DBDIM", ""}, {1, 1, 1}, nullptr},
    {"FFS Dir:", {}, DV_PAGE, 41, 40, {"FMASK", "FILE", "ACT"}, {4, 15, 1}, Ffs_dir_view},
    {"FFS Volume info    Boot    User", {}, DV_PAGE, 32, 31, {}, {1, 1, 1}, Not_supported_view},
    {"Block V  WearCnt  ReadCnt USects Ctl Bad",
     {"Flash Block info"},
     DV_ELEMENT_TEXT,
     41,
     40,
     {"", "FBLOC", ""},
     {1, 1, 1},
     Not_supported_view},
    {nullptr, {}, 0, 0, 0, {}, {0, 0, 0}, nullptr},  // number 6 holds no view
    {"sram hdr           | dbparm", {}, DV_PAGE, 41, 40, {}, {1, 1, 1}, Sram_hdr_view},
    {"pdef  PNUM Address   DT SZ DIM1 DIM2 DM3",
     {"ParmDefs: * to left if", "    RAM != ROM", " (+:dim ok but", "    RAM < ROM)"},
     DV_ELEMENT_TEXT,
     36,
     35,
     {"", "PARAM", ""},
     {1, 1, 1},
     Parm_defs_view},
    {"DB Heap", {}, DV_PAGE, 41, 40, {}, {1, 1, 1}, Db_heap_view},
    {"DB Flash Cache", {}, DV_PAGE, 41, 40, {}, {1, 1, 1}, Flash_cache_view},
    {"RTC current value (param 4301)",
     {},
     DV_PAGE,
     41,
     40,
     {"", "OCTL", ""},
     {1, 10, 1},
     Rtc_value_view},
    {"RTC current value (param 4300)",
     {},
     DV_PAGE,
     41,
     40,
     {"", "OCTL", ""},
     {1, 10, 1},
     Rtc_value2_view},
    {"RTC current value (param 4299)",
     {},
     DV_PAGE,
     41,
     40,
     {"", "OCTL", ""},
     {1, 10, 1},
     Rtc_value3_view},
    {"ZMX/DegM current val (param 4690/4693)",
     {},
     DV_PAGE,
     41,
     40,
     {"", "OCTL", ""},
     {1, 10, 1},
     Case_node_view},
    {"DM update value (PNUM 4692)",
     {},
     DV_PAGE,
     41,
     40,
     {"", "OCTL", ""},
     {1, 10, 1},
     Dm_update_view},
    {"hist_disp_page_buf header info (9091)",
     {},
     DV_ELEMENT_TEXT,
     32,
     31,
     {"HDISP", "3", ""},
     {1, 1, 1},
     Hist_slot_view},
    {"History heaps", {}, DV_PAGE, 41, 40, {"HHEAP", "LDP", "CENTU"}, {5, 10, 3}, Hist_heap_view},
    {"History pages",
     {"", " 1:cur, 2+:arc"},
     DV_PAGE,
     40,
     39,
     {"MILLE", "HPAGE", "HPLEN"},
     {5, 16, 7},
     Hist_pages_view},
    {"History page header info",
     {"", " 1:cur, 2+:arc"},
     DV_PAGE,
     41,
     40,
     {"MILLE", "HPAGE", ""},
     {5, 5, 1},
     Hist_heads_view},
    {" #    task queue_id elapse description  ",
     {"", " running: ????", " stacklen:   0", " queuelen:   0"},
     DV_PAGE,
     41,
     40,
     {"", "STACK", "QUEUE"},
     {1, 18, 10},
     Task_stack_view},
    {"  #   task   run_time waittime JX? p1 p2",
     {"", " running: ????", " stacklen:   0", " queuelen:   0"},
     DV_PAGE,
     41,
     40,
     {"", "TASK", ""},
     {1, 18, 1},
     Task_list_view},
};

// Cuts a text that is too long, ends it with a zero byte in any case, and takes a null source as
// empty.
void Copy(char* dst, size_t size, const char* src) { snprintf(dst, size, "%s", src ? src : ""); }

}  // namespace

int32_t Browse_kind_bound(int kind) {
  if (kind >= 0 && kind < NUM_DIM_KINDS) return dim_defs[kind].bound;
  if (kind >= BK_PKGRP && kind < BK_END) return view_kinds[kind - BK_PKGRP].bound;
  return 1;
}

const char* Browse_kind_name(int kind) {
  if (kind >= 0 && kind < NUM_DIM_KINDS) return dim_defs[kind].name;
  if (kind >= BK_PKGRP && kind < BK_END) return view_kinds[kind - BK_PKGRP].name;
  return "";
}

// Other kinds are ignored, so neither the dictionary's bounds nor fixed ones such as QUEUE change
// here.
void Set_browse_kind_bound(int kind, int32_t bound) {
  if (kind >= BK_PKGRP && kind <= BK_PKCOL) view_kinds[kind - BK_PKGRP].bound = bound;
}

int Browse_kind_named(const char* name) {
  // Numbers between the two ranges are skipped, because their name is "" and would match an empty
  // name. The comparison is case-sensitive, and the first match wins, so a dictionary name hides
  // an equal viewer name.
  for (int k = 0; k < BK_END; ++k)
    if ((k < NUM_DIM_KINDS || k >= BK_PKGRP) && strcmp(Browse_kind_name(k), name) == 0) return k;
  return -1;
}

void Init_diag_views() {
  static bool done;
  // A second run would overwrite the headers and legends that View_menu has set since.
  if (done) return;
  done = true;
  for (int n = 2; n <= NUM_DIAG_VIEWS; ++n) {
    // Number n sits at n - 2 here and at n - 1 in diag_views, whose record 0 is left to the memory
    // viewer. Number 11 takes protos[9] and fills diag_views[10].
    const view_proto& p = protos[n - 2];
    diag_view& v = diag_views[n - 1];
    v = diag_view{};
    if (!p.header) continue;
    Copy(v.legend1, sizeof v.legend1, p.legend[0]);
    Copy(v.legend2, sizeof v.legend2, p.legend[1]);
    Copy(v.legend3, sizeof v.legend3, p.legend[2]);
    Copy(v.legend4, sizeof v.legend4, p.legend[3]);
    Copy(v.header, sizeof v.header, p.header);
    v.kind = p.kind;
    v.size = p.size;
    v.width = p.width;
    v.callback = p.callback;
    for (int s = 0; s < 3; ++s) {
      // An unknown name gives -1 and ends up as 0, the same as no dimension. {"", "OCTL", ""}
      // leaves slots 0 and 2 at 0 and ndims at 1, provided the dictionary has OCTL.
      const int k = p.dim[s] && p.dim[s][0] ? Browse_kind_named(p.dim[s]) : 0;
      v.dim[s] = static_cast<uint8_t>(k > 0 ? k : 0);
      if (v.dim[s]) ++v.ndims;
      v.step[s] = p.step[s];
    }
  }
  // Number 2 has no callback; it shows plain data from this address, which is only known at run
  // time.
  diag_views[1].source = Peek_addr_of(edit_state.cur_dim);
}

void View_menu(int32_t number, const int32_t* ctx) {
  // ctx is indexed by dimension kind, so it must reach at least to BK_ACT. Without it the
  // directory view keeps its present legends.
  if (number == 3 && ctx) Ffs_dir_menu(&diag_views[2], ctx[BK_FMASK], ctx[BK_ACT]);
  if (number == 7)
    snprintf(diag_views[6].header, sizeof diag_views[6].header, "sram hdr x%08X | dbparm    x%08X",
             DB_SMEM_LOC - 256, Peek_addr_of(&dbparm));
  if (number == 20 || number == 21) {
    diag_view& v = diag_views[number - 1];
    const char* tag =
        tasking.task_stack_len > 0 ? task_table[tasking.task_stack[0].row].tag : "????";
    // The legends hold 14 characters and a zero byte, which a four-character tag or a three-digit
    // length fills exactly.
    snprintf(v.legend2, sizeof v.legend2, " running: %-4.4s", tag);
    snprintf(v.legend3, sizeof v.legend3, " stacklen: %3d", tasking.task_stack_len);
    snprintf(v.legend4, sizeof v.legend4, " queuelen: %3d", tasking.task_queue_len);
  }
}
