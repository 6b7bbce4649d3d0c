// Text forms of board-point addresses and the name of what sits on a point.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "slib/phrase.h"

namespace {

// Renders a decoded address as short display text, and separately finds a device's name from its
// point type and index. Db_bp_text picks a layout by address kind, prints into the address's own
// buffer and trims the tail of some forms where a component is zero, leaving a partial address.
// Db_bp_device_name tries a type-specific source first and falls back to the name parameter of the
// type's row.
void cut(char* t, size_t n) {
  if (std::strlen(t) > n) t[n] = 0;
}

// Controller layouts: node, then the point in one or two digits.
void ctl_text(char* t, size_t size, int node, int p, bool two_digit) {
  const bool narrow = bptype_defs[BPK_CTL].max_addr <= 99;
  if (narrow && node > 99) node = 0;
  if (!narrow && node > 999) node = 0;
  const char* fmt =
      narrow ? (two_digit ? "%02d:%02d" : "%02d:%d") : (two_digit ? "%03d:%02d" : "%03d:%d");
  std::snprintf(t, size, fmt, node, p);
  // Node 5 with point 0 first prints as "05:0" in the narrow layout and is then cut to "05:"; a
  // node of 0 keeps its digits.
  if (!two_digit && node != 0 && p == 0) {
    char* colon = std::strchr(t, ':');
    if (colon) colon[1] = 0;
  }
}

// A stored text element as it is (no automatic name); empty when the indices
// are outside the parameter's bounds (unused indices are ignored).
void raw_text(char* out, size_t size, int32_t pnum, int32_t i1, int32_t i2) {
  out[0] = 0;
  const parm_def* pd = Db_parm_def(pnum);
  if (!pd || pd->dtype != DT_STRING) return;
  const int32_t e = Db_elem_of(pd, i1, pd->ndims > 1 ? i2 : 1);
  if (e < 0) return;
  const char* src = reinterpret_cast<const char*>(Db_elem_ptr(pd, e));
  // The element's last byte is never copied, so a stored text without a terminator still ends
  // within esize - 1 characters.
  size_t n = 0;
  while (n + 1 < size && n + 1 < pd->esize && src[n]) ++n;
  std::memcpy(out, src, n);
  out[n] = 0;
}

}  // namespace

// The result points into *a: it lives no longer than a, and the next call on the same address
// overwrites it.
const char* Db_bp_text(bp_addr* a) {
  char* t = a->text;
  const size_t size = sizeof a->text;
  const int node = a->node;
  const int point = a->point >= 100 ? 0 : a->point;
  switch (a->kind) {
    case BPK_RCO:
    case BPK_RCO_RAW: {
      const int board = a->board >= 10 ? 0 : a->board;
      const int p =
          a->kind == BPK_RCO ? Db_board_point_num(a->board, a->point) : (point > 9 ? 0 : point);
      std::snprintf(t, size, "%02d-%d.%d", node, board, p);
      // With node 5 and no board, "05-0.3" becomes "05- ."; with board 2 but no point, "05-2.0"
      // becomes "05-2.".
      if (node != 0 && board == 0) {
        if (std::strlen(t) > 3) t[3] = ' ';
        cut(t, 5);
      } else if (node != 0 && p == 0) {
        cut(t, 5);
      }
      break;
    }
    case BPK_CTL: {
      const int p = Db_board_point_num(a->board, a->point);
      ctl_text(t, size, node, p, p > 9);
      break;
    }
    case BPK_CTL_NODE1:
      // Here board carries the hundreds of the node: board 1, node 23 gives 123, which ctl_text
      // shows as 0 in the narrow layout.
      ctl_text(t, size, a->board * 100 + node, point > 9 ? 0 : point, false);
      break;
    case BPK_CTL_NODE2: ctl_text(t, size, a->board * 100 + node, point, true); break;
    case BPK_CAL: std::snprintf(t, size, "%-2.2s-%02d", Get_phrase(447), point); break;
    default: {
      if (a->kind <= Pt_row(PT_GN) && bptype_defs[a->kind].pclass == PC_NODE) {
        std::snprintf(t, size, "%3d", node > 99 && a->kind != Pt_row(PT_GN) ? 0 : node);
        break;
      }
      const int legacy = Db_bp_legacy_iotype();
      if (a->kind == BPK_INVALID && node == 0 && legacy != 1) {
        std::snprintf(t, size, "00-0.0");
      } else if (legacy == 0) {
        const int p = point > 9 ? 0 : point;
        std::snprintf(t, size, "%02d-%d", node, p);
        if (node != 0 && p == 0) {
          char* dash = std::strchr(t, '-');
          if (dash) dash[1] = 0;
        }
      } else {
        int group, module;
        if (a->board < 100) {
          // Node 16 gives group 1 module 0, node 17 group 2 module 1.
          group = (node + 15) / 16;
          module = node % 16;
        } else {
          group = node;
          module = a->board - 100;
        }
        if (group > 9) group = 0;
        if (module > 99) module = 0;
        std::snprintf(t, size, "%d%02d-%0*d", group, module, a->pt16 ? 2 : 1, point);
        // Group 2, module 2, point 0 prints as "202-0" without pt16 and is cut to "202-".
        if ((group != 0 || module != 0) && point == 0) cut(t, a->pt16 ? 5 : 4);
      }
      break;
    }
  }
  return t;
}

void Db_bp_device_name(char* out, size_t size, point_type pt, int32_t bpidx) {
  if (size == 0) return;
  out[0] = 0;
  if (!Pt_is_node_type(pt)) return;
  const int ptype = Pt_row(pt);
  char name[64] = "";
  int32_t unit = 0;
  switch (pt) {
    case PT_RT: unit = Db_raw_get(octl_rtc_ah_num, bpidx); break;
    case PT_CT: unit = Db_raw_get(hvac_ct_ah_num, bpidx); break;
    case PT_CR: unit = Db_raw_get(hvcr_ah_num, bpidx); break;
    case PT_GN: raw_text(name, sizeof name, octl_description, bpidx, 1); break;
    default: break;
  }
  if (unit > 0) Db_gets(name, hvac_unit_name, unit);
  if (name[0] == 0) {
    const int32_t name_pnum = bptype_defs[ptype].pnum[3];
    const parm_def* pd = Db_parm_def(name_pnum);
    // Db_gets is given no buffer size, so a parameter whose elements are larger than name is
    // skipped and the result stays empty.
    if (pd && pd->esize <= sizeof name) Db_gets(name, name_pnum, IDX_BPINDEX, bpidx);
  }
  std::snprintf(out, size, "%s", name);
}
