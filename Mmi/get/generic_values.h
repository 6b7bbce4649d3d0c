// Reads of the field's own parameter that the value functions share: the
// index forms with the row or the context, and the read by data type.
#pragma once
#include <cstdint>

#include "Database/engine/db.h"

// Room for the longest text parameter read into a value.
constexpr int FLD_TEXT_READ = 1024;

struct fld_ix {
  db_arg a[DB_MAX_ARGS];
  int n = 0;
};
// The field's board number first when nonzero, then index code 0xFFF8, the
// context and the row r.
fld_ix Ix_row(int32_t r);
// The field's board number first when nonzero, then 0xFFF9 and the context.
fld_ix Ix_ctx();
// The field's parameter p read by its data type into the value buffer:
// tenths as Get_mmi_float, text, any other type as an integer (min 0 unless
// the dictionary minimum is negative).
void Read_by_type(int32_t p, const fld_ix& ix);
// min 0 or the preset by the sign of the dictionary minimum.
int32_t Min_by_sign(int32_t p, int32_t negative_min);

// The float read all value functions use (indices as Db_getfval takes
// them): value in display units, kind 0x200, min 0 or -32768.
void Get_mmi_float_v(int32_t pnum, const db_arg* args, int nargs);
template <class... A>
inline void Get_mmi_float(int32_t pnum, A... ix) {
  const db_arg a[sizeof...(A) + 1] = {db_arg(ix)...};
  Get_mmi_float_v(pnum, a, static_cast<int>(sizeof...(A)));
}
// Generic getters.
void Get_mmi_fld(int);
void Get_float_as_int(int);
void Underline_string(int);
void Underline_mmi_fld(int);
void Underover_mmi_fld(int);
