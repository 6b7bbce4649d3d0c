// What the conditions (Mmi/vis) and value functions (Mmi/get) share: the
// row and page forms of list rows, the next-page link and the relabel of
// the field being drawn, and bounded writes into the field value buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/core/fld_value.h"
#include "Mmi/text/phrase_format.h"

// ---- rows and pages ----------------------------------------------------------
// The row of a condition: the field's o (0 without a field).
int32_t Fld_o();
// The item of a condition: o + page index * flds_per_page, with no special
// case for an o or flds_per_page of 0 (value functions use Fld_row).
int32_t Fld_item();
// The six list-row forms, each against a count:
bool Row_within(int32_t count);       // single page: row <= count
bool Item_within(int32_t count);      // paged: item <= count
bool Page_row_within(int32_t count);  // by page number: (page_num - 1) * per page + row
// fixed rows per page: row + page index * n, or (page_num - 1) * n + row
bool Fixed_rows_within(int n, int32_t count);
bool Fixed_page_rows_within(int n, int32_t count);
bool Pages_within(int limit);    // bounded pages: page index <= limit
bool More_pages(int32_t count);  // page_num * flds_per_page < count
// ---- side effects on the shown screen ---------------------------------------
// The next-page link of the shown screen's header copy: clear stops PgDn.
void Clear_next_page();
void Set_next_page(int screen_moi);
// The field being drawn shows another phrase from now on.
void Relabel_fld(int phrase);
// A condition that returns a parameter's value: only its low byte counts.
inline uint8_t Low_byte(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

// ---- the field value buffer -------------------------------------------------
// Text, cut to the buffer (whole double-byte characters).
void Set_fld_text(const char* t);
// Text from a format of this program (a literal): bounded, cut like above.
void Fld_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Text from a phrase used as a format: checked, so a phrase whose
// conversions do not fit its arguments prints as plain text.
template <class... A>
void Fld_phrase_format(const char* phrase_fmt, A... a) {
  char t[96];
  Phrase_format(t, sizeof t, phrase_fmt ? phrase_fmt : "", a...);
  Set_fld_text(t);
}
// value with its kind: an integer (min 0 or the preset), or a float.
void Set_fld_int(int32_t v, bool min_zero);
// The field's own parameter with the context (bnum first when nonzero).
int32_t Fld_param_ctx();
