// Dictionary lookups over the generated tables.
#include "Database/engine/dict.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "slib/tasks.h"

namespace {
// The list numbering reads the dictionary's text lists; hand them over before
// anything runs.
[[maybe_unused]] const bool text_lists_registered =
    (Db_set_text_lists(dict_text_lists, dict_text_list_count), true);
}  // namespace

// Callers must test for a negative result, not for -1: a number above the last gives -(parm_count
// + 1).
int32_t Db_pidx(int32_t pnum) {
  if (pnum < PNUM_FIRST) return -1;
  if (pnum > PNUM_LAST) return -(parm_count + 1);
  return parm_pnum_map[pnum - PNUM_FIRST];
}

const parm_def* Db_parm_def(int32_t pnum) {
  int32_t pidx = Db_pidx(pnum);
  return pidx < 0 ? nullptr : &parm_defs[pidx];
}

// The product of the bounds: 4 by 10 gives 40, and a parameter without dimensions has one element.
uint32_t Db_parm_elems(const parm_def& d) {
  uint32_t n = 1;
  for (int i = 0; i < d.ndims && i < 3; ++i) n *= dim_defs[d.dims[i]].bound;
  return n;
}

namespace {

// The u16 element of a PARAM-indexed bookkeeping parameter at pidx, or null
// when the row lies outside it.
uint8_t* Param_u16_elem(int32_t pnum, int32_t pidx) {
  const parm_def* d = Db_parm_def(pnum);
  if (!d || d->esize != 2 || pidx < 0 || static_cast<uint32_t>(pidx) >= Db_parm_elems(*d))
    return nullptr;
  // storage is a byte offset into the image, and each row takes two bytes.
  return db_image + d->storage + 2u * static_cast<uint32_t>(pidx);
}

uint16_t Load_u16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// Counts only on a role unit, and only for a parameter whose quik_prl row is not 0.
void Db_count_change(int32_t pnum) {
  if (!Is_role_unit()) return;
  int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return;
  uint8_t* prl = Param_u16_elem(quik_prl, pidx);
  uint8_t* prc = Param_u16_elem(quik_prc, pidx);
  if (!prl || !prc || Load_u16(prl) == 0) return;
  uint16_t count = Load_u16(prc);
  // Stays at 65535 instead of wrapping to 0.
  if (count == 0xFFFF) return;
  ++count;
  std::memcpy(prc, &count, sizeof count);
}

const void* Db_struct_desc(int32_t pnum) {
  const parm_def* d = Db_parm_def(pnum);
  // extra also serves other kinds of parameter, such as text lists, so it is a record description
  // only for DT_STRUCT.
  return d && d->dtype == DT_STRUCT ? d->extra : nullptr;
}

// May stay null; Db_version_decode then takes the bound as -1 and settles on kind R.
int32_t (*db_stored_dim1_of)(int32_t pnum) = nullptr;

namespace {

char Kind_below_1000(int32_t n) {
  if ((n >= 630 && n <= 639) || (n >= 690 && n <= 699)) return 'S';
  if (n >= 660 && n <= 669) return 'L';
  return 'R';
}

}  // namespace

// Chooses by which of a and b is -1 or whether they agree, then splits the value into a kind
// letter and a number. In b the hundred thousands carry the kind: 301234 is kind L, number 1234,
// text "L01.234".
void Db_version_decode(db_version* out, int32_t a, int32_t b) {
  int32_t number = 0, full = 0;
  char kind = 'R';
  uint8_t family = 0;
  if (b == -1) {
    number = a % 100000;
    full = number + 300000;
    kind = 'L';
    family = 1;
  } else if (a == -1 || (a > 2019 && a % 100000 == b % 100000)) {
    int32_t v = b % 1000000;
    full = b;
    if (v > 600000) {
      kind = 'C';
      number = v - 600000;
    } else if (v > 500000) {
      kind = 'E';
      number = v - 500000;
    } else if (v > 400000) {
      kind = 'M';
      number = v - 400000;
    } else if (v > 300000) {
      kind = 'L';
      number = v - 300000;
    } else if (v > 200000) {
      kind = 'S';
      number = v - 200000;
    } else if (v >= 1000) {
      kind = 'R';
      number = v % 100000;
    } else {
      number = v;
      kind = Kind_below_1000(v);
    }
    family = kind == 'L';
  } else {
    number = a % 100000;
    if (number < 1000) {
      kind = Kind_below_1000(number);
      full = number;
    } else {
      // Neither number tells the kind here, so it is inferred from the stored first dimension of
      // refr_refrigerant.
      int32_t bound = db_stored_dim1_of ? db_stored_dim1_of(refr_refrigerant) : -1;
      switch (bound) {
        case 4:
          kind = 'E';
          full = number + 500000;
          break;
        case 15:
          kind = 'M';
          full = number + 400000;
          break;
        case 24:
          kind = 'S';
          full = number + 200000;
          break;
        default:
          kind = 'R';
          full = number;
          break;
      }
    }
    family = 0;
  }
  // The family holds only for numbers from 1079 to 99999, tested before the clamping below changes
  // the number.
  if (number < 1079 || number > 99999) family = 0;
  if (number < 0) number = 0;
  if (number > 99999) number = 99999;
  out->number = number;
  out->full = full;
  out->kind = kind;
  out->family = family;
  // A number below 1000 shows 0 in place of its letter: 665 prints as "000.665", though kind still
  // holds L.
  std::snprintf(out->text, sizeof out->text, "%c%02d.%03d", number < 1000 ? '0' : kind,
                static_cast<int>(number / 1000), static_cast<int>(number % 1000));
}
