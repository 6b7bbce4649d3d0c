// A parameter's range in the display's units, for the number editors and the
// refusals of the puts.
#include "Mmi/edit/fld_limits.h"

#include <cstdio>
#include <cstdlib>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/units_display.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"

namespace {

// The stored tenths a display value of t tenths becomes, as a put converts
// and rounds it.
int64_t Stored_tenths(int32_t t, int kind) {
  const float f = Units_from_display(static_cast<float>(t) / 10.0f, kind);
  const double x = (static_cast<double>(f) + (f < 0 ? -0.05 : 0.05)) * 10.0;
  return static_cast<int64_t>(x);
}

// Display tenths of stored tenths v, moved by at most a few tenths toward the
// inside of [min, max] until the value stores within it.
int32_t Inward(int32_t v, int kind, int32_t min, int32_t max, int step) {
  int32_t t = Units_to_display_int(v, kind);
  for (int i = 0; i < 4; i++) {
    const int64_t s = Stored_tenths(t, kind);
    if (s >= min && s <= max) break;
    t += step;
  }
  return t;
}

}  // namespace

bool Dict_limits(int32_t pnum, bool tenths, num_limits* out) {
  const parm_def* d = Db_parm_def(pnum);
  if (!d || d->min > d->max) return false;
  if (tenths) {
    if (d->dtype != DT_TENTHS) return false;
    const int kind = d->vkind;
    out->lo = Inward(d->min, kind, d->min, d->max, 1);
    out->hi = Inward(d->max, kind, d->min, d->max, -1);
    out->dflt = Units_to_display_int(d->dflt, kind);
    return out->lo <= out->hi;
  }
  if (d->dtype != DT_U8 && d->dtype != DT_U16 && d->dtype != DT_S16 && d->dtype != DT_S32)
    return false;
  out->lo = d->min;
  out->hi = d->max;
  out->dflt = d->dflt;
  return true;
}

void Limits_text(char* out, size_t size, int32_t lo, int32_t hi, bool tenths) {
  if (!tenths) {
    std::snprintf(out, size, "%d..%d", static_cast<int>(lo), static_cast<int>(hi));
    return;
  }
  auto part = [](char* p, size_t n, int32_t v) {
    const int64_t a = std::llabs(static_cast<int64_t>(v));
    std::snprintf(p, n, "%s%lld.%lld", v < 0 ? "-" : "", static_cast<long long>(a / 10),
                  static_cast<long long>(a % 10));
  };
  char a[24], b[24];
  part(a, sizeof a, lo);
  part(b, sizeof b, hi);
  std::snprintf(out, size, "%s..%s", a, b);
}

void Show_limits_msg(int32_t lo, int32_t hi, bool tenths) {
  char t[48];
  Limits_text(t, sizeof t, lo, hi, tenths);
  Show_phrase_msg_str(MPH_Limits_PCTs, t);
  Set_msg_timeout(-1);
}

void Show_outside_msg(int32_t lo, int32_t hi, bool tenths) {
  char t[48];
  Limits_text(t, sizeof t, lo, hi, tenths);
  Show_phrase_msg_str(MPH_Refused_outside_PCTs, t);
  Set_msg_timeout(REFUSAL_MSG_SECS);
}
