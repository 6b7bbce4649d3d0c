// Helpers of the conditions and value functions (see scr_fn.h).
#include "Mmi/core/scr_fn.h"

#include <cstdarg>
#include <cstdio>

#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "slib/util.h"

namespace {

int32_t Per_page() { return screen_state.flds_per_page; }

}  // namespace

int32_t Fld_o() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }

// With 10 fields per page, o 3 at page index 2 gives item 23.
int32_t Fld_item() { return Fld_o() + Get_page_index() * Per_page(); }

bool Row_within(int32_t count) { return Fld_o() <= count; }
bool Item_within(int32_t count) { return Fld_item() <= count; }
// Counts from page_num, which starts at 1: on page 2 with 10 per page, row 3 is item 13, so a
// count of 13 passes and 12 fails.
bool Page_row_within(int32_t count) {
  return (screen_state.page_num - 1) * Per_page() + Fld_o() <= count;
}
bool Fixed_rows_within(int n, int32_t count) { return Fld_o() + Get_page_index() * n <= count; }
bool Fixed_page_rows_within(int n, int32_t count) {
  return (screen_state.page_num - 1) * n + Fld_o() <= count;
}
bool Pages_within(int limit) { return Get_page_index() <= limit; }
// The comparison is strict: at page 2 with 10 per page, 20 items end here and 21 need another
// page.
bool More_pages(int32_t count) { return screen_state.page_num * Per_page() < count; }

void Clear_next_page() { edit_state.scr_hdr.next_page = 0; }
void Set_next_page(int screen_moi) {
  edit_state.scr_hdr.next_page = static_cast<uint16_t>(screen_moi);
}

void Relabel_fld(int phrase) {
  if (edit_state.global_v_fld) edit_state.global_v_fld->phrase = static_cast<uint16_t>(phrase);
}

// A null text is stored as an empty one.
void Set_fld_text(const char* t) {
  Str_copy_mb(edit_state.fld_val_buf.text, t ? t : "", sizeof edit_state.fld_val_buf.text - 1);
}

// Text is cut to 127 bytes here first, then to the value buffer by Set_fld_text.
void Fld_printf(const char* fmt, ...) {
  char t[128];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(t, sizeof t, fmt, ap);
  va_end(ap);
  Set_fld_text(t);
}

// Without min_zero the min already in the buffer stays, so a preset one survives.
void Set_fld_int(int32_t v, bool min_zero) {
  edit_state.fld_val_buf.value = v;
  edit_state.fld_val_buf.kind = KIND_INT;
  if (min_zero) edit_state.fld_val_buf.min = 0;
}

int32_t Fld_param_ctx() {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return 0;
  // A bnum of 0 means no extra index, so the shorter call is used.
  if (f->bnum)
    return Db_getval(f->pnum, static_cast<int32_t>(f->bnum), IDX_CTX, edit_state.cur_dim);
  return Db_getval(f->pnum, IDX_CTX, edit_state.cur_dim);
}
