// Dictionary queries, request sizes, list ids, default fills and the index-box
// iteration that sit beside the engines.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Database/engine/index_codes.h"
#include "Database/vkind_ids.h"
#include "platform/clock.h"

namespace {

// The table of text-list records that BLIST ids count in, as installed by the
// screen engine; null: the dictionary's own table.
const void* const* text_lists = nullptr;
// Changes together with text_lists: a count from one table used with the other would send the
// search in Db_list_id out of bounds.
int text_list_count = 0;

// A null or zero-sized target is ignored; a text that is too long is cut and still terminated.
void copy_out(char* text, size_t size, const char* s) {
  if (text == nullptr || size == 0) return;
  std::snprintf(text, size, "%s", s);
}

// The lowest set bit wins: with bits 1 and 2 both set the answer is V. K stands for none of the
// five.
char usage_letter(const parm_def* pd) {
  static const char letters[5] = {'R', 'V', 'H', 'C', 'P'};
  for (int b = 0; b < 5; ++b)
    if (pd->flags_a & (1 << b)) return letters[b];
  return 'K';
}

// The order of the tests is the rule, since several flags may be set together. A heap parameter
// gives m only when no earlier test matches; a local one gives l.
char memory_letter(const parm_def* pd) {
  if (pd->flags_a & FA_LOCAL) return (pd->flags_b & FB_HEAP) ? 'l' : 'L';
  if (pd->flags_a & FA_INDEPENDENT) return 'I';
  if (pd->flags_a & FA_B) return 'B';
  if (pd->flags_b & FB_EACHROW) return 'E';
  if (pd->flags_b & FB_FLASH) return 'F';
  if (pd->flags_b & FB_SIMPLE_BBM) return 'S';
  if (pd->flags_b & FB_HEAP) return 'm';
  return ' ';
}

}  // namespace

int32_t Db_parm_info(int code, int32_t n, int32_t k) {
  if (code < 1 || code > 13) return -1;
  const int32_t pidx = Db_pidx(n);
  if (pidx < 0) return -1;
  const parm_def* pd = &parm_defs[pidx];
  switch (code) {
    case 1: return pd->min;
    case 2: return pd->max;
    case 3: return pd->dflt;
    case 4: return usage_letter(pd);
    case 5: return memory_letter(pd);
    case 6: return pd->vkind;
    case 7: return pd->dtype;
    case 8: return pd->index_mode;
    case 9: return Pt_row(pd->ptype);
    case 10: return pd->esize;
    case 11: return pd->ndims;
    default:
      // Only codes 12 and 13 use k, which counts dimensions from 1: 12 gives the dimension's
      // bound, 13 its id.
      if (k < 1 || k > 3) return -1;
      return code == 12 ? dim_defs[pd->dims[k - 1]].bound : pd->dims[k - 1];
  }
}

// Returns 0 when the text was found. On a bad number the text is still filled, with question
// marks, so it can be printed without checking the result. Codes 1 to 13 go to the numeric form
// and leave the text untouched.
int32_t Db_parm_info(int code, int32_t n, char* text, size_t text_size, int32_t k) {
  switch (code) {
    case 14:
    case 17: {
      const int32_t pidx = Db_pidx(n);
      if (pidx < 0) {
        copy_out(text, text_size, "?????");
        return -1;
      }
      if (code == 14) {
        copy_out(text, text_size, Db_parm_name(pidx));
        return 0;
      }
      if (k < 1 || k > 3) {
        copy_out(text, text_size, "?????");
        return -1;
      }
      copy_out(text, text_size, dim_defs[parm_defs[pidx].dims[k - 1]].name);
      return 0;
    }
    case 18:
      if (n < 0 || n >= NUM_DB_OPS) {
        copy_out(text, text_size, "Db_????");
        return -1;
      }
      copy_out(text, text_size, db_op_defs[n].name);
      return 0;
    case 19: {
      if (n < 0 || n >= NUM_DB_OPS) {
        copy_out(text, text_size, "????");
        return -1;
      }
      char c[5];
      std::memcpy(c, db_op_defs[n].code, 4);
      c[4] = 0;
      copy_out(text, text_size, c);
      return 0;
    }
    case 20: copy_out(text, text_size, Db_result_name(n)); return n >= 0 && n <= 18 ? 0 : -1;
    default: return code >= 1 && code <= 13 ? Db_parm_info(code, n, k) : -1;
  }
}

// Code 15 gives the address of the parameter's first element, code 16 its extra table. An unknown
// parameter sets *out to null, while an unsupported code leaves it unchanged.
int32_t Db_parm_info(int code, int32_t n, const void** out) {
  if (code != 15 && code != 16) return -1;
  const int32_t pidx = Db_pidx(n);
  if (pidx < 0) {
    if (out) *out = nullptr;
    return -1;
  }
  if (out)
    *out = code == 15 ? static_cast<const void*>(Db_elem_ptr(&parm_defs[pidx], 0))
                      : parm_defs[pidx].extra;
  return 0;
}

// The bytes a request takes: elements addressed times the width of the form, so 3 elements in a
// two-byte form need 6. It gives 0 when the address does not resolve or the form does not suit the
// type: text goes only with strings, and records only with raw.
int32_t Db_getlen_v(int form, int32_t pnum, const db_arg* args, int nargs) {
  db_res r;
  if (Db_resolve(&r, pnum, args, nargs) != DB_AOK) return 0;
  const parm_def* pd = &parm_defs[r.pidx];
  if (form == FORM_TEXT && pd->dtype != DT_STRING) return 0;
  if (pd->dtype == DT_STRING && form != FORM_TEXT) return 0;
  if (pd->dtype == DT_STRUCT && form != FORM_RAW) return 0;
  static const int w[5] = {1, 2, 4, 2, 4};
  int32_t width;
  if (form >= 0 && form <= 4) width = w[form];
  else if (form == FORM_TEXT || form == FORM_RAW) width = pd->esize;
  else return 0;
  return r.count * width;
}

void Db_set_text_lists(const void* const* lists, int count) {
  // The pointer is kept, not the table copied, so the table must outlive its use. Null returns to
  // the dictionary's own table and its count.
  text_lists = lists;
  text_list_count = lists ? count : 0;
}

uint16_t Db_list_id(int32_t pnum, int n) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return 0;
  const parm_def* pd = &parm_defs[pidx];
  if (pd->extra == nullptr) return 0;
  if (pd->vkind == VK_BLIST) {
    const void* const* lists = text_lists ? text_lists : dict_text_lists;
    const int count = text_lists ? text_list_count : dict_text_list_count;
    // A list is recognised by its address, not its contents. Entry i has id 7029 + i, so entry 3
    // is 7032. The search runs from the end, so for a list entered twice the later entry counts.
    for (int i = count - 1; i >= 0; --i)
      if (lists[i] == pd->extra) return static_cast<uint16_t>(7029 + i);
    return 0;
  }
  if (pd->vkind == VK_BLISTS) {
    const uint16_t* ids = static_cast<const uint16_t*>(pd->extra);
    if (ids[0] == 0) return 0;
    int i = 0;
    // The ids end with a 0. An n beyond the end gives the last id: with ids 10, 20, 0 and n = 5
    // the loop stops at 20. Anything below 2 gives the first.
    for (int want = n <= 1 ? 1 : n; want > 1 && ids[i + 1] != 0; --want) ++i;
    return ids[i];
  }
  return 0;
}

// pos and count are in elements, not bytes. A parameter outside the table is filled as bytes of 0.
void Db_fill_default(void* buf, int32_t pos, int32_t pidx, int32_t count, int form) {
  if (buf == nullptr) return;
  uint8_t* data = static_cast<uint8_t*>(buf);
  const bool known = pidx >= 0 && pidx < parm_count;
  const int32_t dflt = known ? parm_defs[pidx].dflt : 0;
  const int dtype = known ? parm_defs[pidx].dtype : int{DT_U8};
  const int es = known ? parm_defs[pidx].esize : 1;
  // A negative form means the parameter's own type.
  if (form < 0) form = dtype;
  const bool tenths = dtype == DT_TENTHS;
  // The default of a tenths parameter is kept in tenths. Integer forms take it in whole units, the
  // float form divides it by 10 itself, and raw keeps the tenths: 725 becomes 72.5 as float and
  // stays 725 as raw.
  const int32_t d = tenths && form != FORM_FLOAT && form != FORM_RAW ? Db_round_units(dflt) : dflt;
  for (int32_t i = pos; i < pos + count; ++i) {
    switch (form) {
      // A default that does not fit the form is written as 0, not cut to its low bits.
      case FORM_BYTE: data[i] = static_cast<uint8_t>(Db_fits_form(d, form) ? d : 0); break;
      case FORM_WORD: {
        const uint16_t w = static_cast<uint16_t>(Db_fits_form(d, form) ? d : 0);
        std::memcpy(data + 2 * i, &w, 2);
        break;
      }
      case FORM_SWORD: {
        const int16_t w = static_cast<int16_t>(Db_fits_form(d, form) ? d : 0);
        std::memcpy(data + 2 * i, &w, 2);
        break;
      }
      case FORM_INT: std::memcpy(data + 4 * i, &d, 4); break;
      case FORM_FLOAT: {
        const float f = tenths ? static_cast<float>(dflt) / 10.0f : static_cast<float>(dflt);
        std::memcpy(data + 4 * i, &f, 4);
        break;
      }
      case FORM_TEXT:
        if (dtype == DT_STRING) {
          // Each character takes the low byte of the default, except the last, which stays the
          // terminator. The raw form below fills the whole element, including that last byte.
          std::memset(data + i * es, dflt & 0xFF, es - 1);
          data[i * es + es - 1] = 0;
        } else {
          data[i] = 0;
        }
        break;
      case FORM_RAW: {
        if (dtype == DT_STRING || dtype == DT_STRUCT) {
          std::memset(data + i * es, dflt & 0xFF, es);
        } else {
          const int w = dtype == DT_U8                         ? 1
                        : (dtype == DT_U16 || dtype == DT_S16) ? 2
                        : dtype == DT_S32                      ? 4
                                                               : es;
          if (w == 1) data[i] = static_cast<uint8_t>(dflt);
          else if (w == 2) {
            const uint16_t x = static_cast<uint16_t>(dflt);
            std::memcpy(data + 2 * i, &x, 2);
          } else std::memcpy(data + 4 * i, &dflt, 4);
        }
        break;
      }
      default: break;
    }
  }
}

// Returns the number of elements addressed, 0 when there is no such range. A parameter without
// indices gives 1 with both ends 0. Unused dimensions stay 0, which Db_index_next relies on to
// skip them.
int32_t Db_index_range_v(int32_t first[3], int32_t last[3], int32_t pnum, const db_arg* args,
                         int nargs) {
  for (int d = 0; d < 3; ++d) first[d] = last[d] = 0;
  if (pnum >= 0 && pnum <= 4) return 0;
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0 || parm_defs[pidx].index_mode == IM_BOARDPOINT) return 0;
  if (parm_defs[pidx].ndims == 0) return 1;
  db_res r;
  if (Db_resolve(&r, pnum, args, nargs) != DB_AOK) return 0;
  for (int d = 0; d < r.nd; ++d) {
    first[d] = r.lo[d];
    last[d] = r.hi[d];
  }
  return r.count;
}

int Db_index_cmp(const int32_t a[3], const uint8_t b[3]) {
  for (int d = 0; d < 3; ++d) {
    if (a[d] < b[d]) return -1;
    if (a[d] > b[d]) return 1;
  }
  return 0;
}

// Counts like an odometer, the last dimension fastest. With first 1,1,0 and last 2,3,0, the step
// after 1,3,0 is 2,1,0. After 2,3,0 it returns false and cur is back at first. A dimension whose
// first is 0 is unused.
bool Db_index_next(int32_t cur[3], const int32_t first[3], const int32_t last[3]) {
  for (int d = 2; d >= 0; --d) {
    if (first[d] == 0) continue;
    if (cur[d] < last[d]) {
      ++cur[d];
      return true;
    }
    cur[d] = first[d];
  }
  return false;
}

uint8_t* Db_last_element(int32_t pidx) {
  if (pidx < 0 || pidx >= parm_count) return nullptr;
  const parm_def* pd = &parm_defs[pidx];
  return Db_elem_ptr(pd, Db_elem_count(pd) - 1);
}

int32_t Db_today_mmddyy() {
  const time_t t = static_cast<time_t>(Unit_local_secs());
  struct tm tmv;
  gmtime_r(&t, &tmv);  // the unit's local time is already in the seconds
  // tm_mon counts from 0 and tm_year from 1900, so tm_mon 2, tm_mday 5 and tm_year 124 give 30524.
  // A leading zero of the month is lost in the number.
  return (tmv.tm_mon + 1) * 10000 + tmv.tm_mday * 100 + tmv.tm_year % 100;
}
