// Hooks of generic nodes: the requests for the points that serve a node's
// sixteen sensor inputs and sixteen on/off inputs, the choice of the node's
// device description slot, and the user file of a slot. Device descriptions
// are loaded by the devices through hook_link.
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {

constexpr int CHANNELS = 16;
constexpr int SLOTS = 10;
constexpr int LOAD_OK = 1;
constexpr int LOAD_NOT_READ = 5;  // the answer when no loader is installed

// What differs between the sensor-input and on/off-input channels.
struct channel_kind {
  int32_t request;  // the request parameter
  int32_t map;      // the channel's point
  int32_t code;     // the point's address code
  point_type ptype;
  int dim;  // the channel's dimension kind
};
const channel_kind kinds[] = {
    {octl_generic_si_bdpt_alloc, octl_generic_si_bdpt, dbsy_anlg_si_bdpt_num, PT_SI, DK_GNSI},
    {octl_generic_oi_bdpt_alloc, octl_generic_oi_bdpt, dbsy_digi_oi_bdpt_num, PT_OI, DK_GNOI},
};

const channel_kind* Kind_of(int32_t request) {
  for (const channel_kind& k : kinds)
    if (k.request == request) return &k;
  return nullptr;
}

void Put_text(const char* s, int32_t pnum, int32_t i) { Db_puts(s, pnum, i); }

// Releases every channel point of node n.
void Release_channels(int32_t n) {
  for (const channel_kind& k : kinds) {
    for (int32_t ch = 1; ch <= CHANNELS; ++ch) {
      Db_putval(BP_FREE, k.map, n, ch);
      Db_putval(0, k.request, n, ch);
    }
  }
}

// Without pack parameters the description runs no pack: the first circuit
// served by node n leaves the pack's control.
void Leave_pack_control(int32_t n) {
  const int32_t groups = dim_defs[DK_SG].bound, circuits = dim_defs[DK_CT].bound,
                cases = dim_defs[DK_CA].bound;
  for (int32_t g = 1; g <= groups; ++g)
    for (int32_t ct = 1; ct <= circuits; ++ct)
      for (int32_t ca = 1; ca <= cases; ++ca)
        if (Db_raw_get(rfgn_addr, g, ct, ca) == n) {
          Db_putval(0, rfct_mlc_include_circuit, g, ct);
          return;
        }
}

}  // namespace

// A request for the point serving channel ch of generic node n: 0 releases
// it; any other value allocates it when needed and gives it the channel's
// address on the node (taken from a point that held it before).
int Hook_octl_generic_bdpt_alloc(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const channel_kind* k = Kind_of(c->pnum);
  if (!k) return DB_AOK;
  const int32_t n = Hook_ix(c, DK_OCTL), ch = Hook_ix(c, k->dim);
  if (c->val.i == 0) {
    Hook_put_ctx(c, k->map, BP_FREE);
    return DB_AOK;
  }
  bp_addr node;
  if (!Db_bp_from_bpidx(&node, PT_GN, n)) return Hook_refuse(c, "node has no valid address");
  int32_t point = Db_raw_get(k->map, n, ch);
  int32_t code = 0;
  if (node.code != 0) {
    bp_addr a;
    if (!Db_bp_from_parts(&a, k->ptype, node.node, Db_board_of_point16(ch),
                          Db_board_point_base(Pt_row(k->ptype), ch)))
      return Hook_refuse(c, "channel address invalid");
    if (a.bpidx != 0 && a.bpidx != point) Db_putval(0, k->code, IDX_BPINDEX, a.bpidx);
    code = a.code;
  }
  const bool fresh = point == 0;
  if (fresh) {
    if (Hook_put_ctx(c, k->map, BP_ALLOC) != DB_AOK || (point = Db_raw_get(k->map, n, ch)) == 0)
      return Hook_refuse(c, "no free point for the channel");
  }
  if (Db_putval(code, k->code, IDX_BPINDEX, point) != DB_AOK) {
    if (fresh) Hook_put_ctx(c, k->map, BP_FREE);
    return Hook_refuse(c, "channel address refused");
  }
  return DB_AOK;
}

// The device description slot of generic node n (0 none, 1..10).
int Hook_octl_generic_file_idx(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t n = Hook_ix(c, DK_OCTL), b = c->val.i;
  if (b == 0) {
    Release_channels(n);
    return DB_AOK;
  }
  if (b < 0 || b > SLOTS) return Hook_refuse(c, "device slot out of range");
  const int slot = static_cast<int>(b) - 1;
  Put_text("none", octl_generic_userfile, b);
  Db_putval(0, octl_generic_alarm_list, n, IDX_ALL);
  Db_putval(0, almg_generic_rivo, n, IDX_ALL);
  const int r =
      hook_link.load_device_description ? hook_link.load_device_description(slot) : LOAD_NOT_READ;
  if (r == LOAD_OK) {
    if (hook_link.device_pack_count && hook_link.device_pack_count(slot) == 0)
      Leave_pack_control(n);
    for (int i = 1; i <= DIM_GPARM && hook_link.device_value; ++i)
      Db_putval(hook_link.device_value(slot, i), octl_generic_value, n, i);
    int alarms = hook_link.device_alarm_count ? hook_link.device_alarm_count(slot) : 0;
    if (alarms > DIM_GNALM) alarms = DIM_GNALM;
    for (int i = 1; i <= alarms; ++i) {
      Db_putval(i, octl_generic_alarm_list, n, i);
      Db_putval(2, almg_generic_rivo, n, i);
      Db_putval(1, almg_gn_action, n, i);
    }
    return DB_AOK;
  }
  if (hook_link.restore_device_slot_base) hook_link.restore_device_slot_base(slot);
  Put_text("none", octl_generic_device_id, b);
  Put_text("none", octl_generic_device_name, b);
  Put_text("nofile", octl_generic_filename, b);
  Hook_refuse(c, "device description not loaded");
  return r;
}

// The user file of device slot b: a file that does not load, or "None",
// leaves the slot at its base copy.
int Hook_octl_generic_userfile(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t b = Hook_ix(c, DK_DFILE);
  if (b < 1 || b > SLOTS) return Hook_refuse(c, "device slot out of range");
  const char* name = static_cast<const char*>(c->val.p);
  const bool loaded = name && std::strcmp(name, "None") != 0 && hook_link.load_udf_file &&
                      hook_link.load_udf_file(static_cast<int>(b) - 1, name) == LOAD_OK;
  if (!loaded && hook_link.restore_device_slot_base)
    hook_link.restore_device_slot_base(static_cast<int>(b) - 1);
  return DB_AOK;
}
