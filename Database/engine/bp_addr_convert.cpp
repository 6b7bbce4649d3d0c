// Address codes of the older coding (databases of version 2020 and below).
// Old forms: controller board node x 100 + point; rack controller
// (10 + device point) x 1000 + node x 10 + board; controller 40000 + node x 100
// + point; calculated point 50000 + point; free 10000.
#include "Database/engine/bp_addr.h"
#include "slib/point_types.h"

int32_t Db_bp_convert_old(point_type pt, int32_t code) {
  if (code == 0 || code == BP_FREE) return code;
  if (code == 10000) return BP_FREE;
  if (code < 0) return 0;
  if (pt <= PT_VO) {
    if (code < 10000) {
      const int32_t node = code / 100, point = code % 100;
      const int32_t max_point = pt == PT_VO ? 2 : 8;
      if (node >= 1 && node <= 99 && point >= 1 && point <= max_point)
        return 200 + 100 * point + node;
      return 0;
    }
    if (code <= 39999) {
      const int32_t dp = code / 1000 - 10, node = (code / 10) % 100, board = code % 10;
      if (node == 0 || board == 0 || dp <= 0 || dp >= 29) return 0;
      return pt == Pt_of_row((dp - 1) / 8) ? 1000 * dp + 100 * board + node : 0;
    }
    if (code <= 49999) {
      const int32_t node = (code - 40000) / 100, point = code % 100;
      if (node == 0 || point == 0 || point > 28 || pt != Pt_of_row((point - 1) / 8)) return 0;
      return 32000 + 1000 * point + node;
    }
    if (code >= 50001 && code <= 50096) return code + 15000;
    return 0;
  }
  if (Db_pt_class(pt) == PC_NODE && code < 10000) return code / 100;
  return 0;
}
