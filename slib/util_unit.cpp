// The unit identity block and the user-connection queries.
#include <cstring>

#include "slib/util.h"

util_links util_link = {};

namespace {
constexpr int UCONN_COUNT = 4;
constexpr int UCONN_UNUSED = 255;
constexpr int AUTH_LOGGED_OUT = 7;
}  // namespace

int Get_unit_ident(uint8_t* body) {
  unit_ident id{};
  if (util_link.unit_ident && !util_link.unit_ident(&id)) id = unit_ident{};
  // Field by field: the block is 16 packed bytes, the struct is not.
  memcpy(body + 0, &id.rl_QX, 2);
  memcpy(body + 2, &id.new_db_time, 4);
  memcpy(body + 6, &id.first_JX_time, 4);
  memcpy(body + 10, id.neuron_id, 6);
  return UNIT_IDENT_SIZE;
}

int First_active_uconn() {
  if (!util_link.uconn_info || !util_link.auth_level) return 0;
  for (int k = 1; k <= UCONN_COUNT; ++k)
    if (util_link.uconn_info(k) != UCONN_UNUSED && util_link.auth_level(k) != AUTH_LOGGED_OUT)
      return k;
  return 0;
}

bool Uconn_value_match(int32_t a, int32_t b) {
  if (!util_link.uconn_val) return false;
  for (int k = 1; k <= UCONN_COUNT; ++k) {
    const int32_t v = util_link.uconn_val(k, 2);
    if (v / 10000 == a && v % 10000 == b) return true;
  }
  return false;
}
