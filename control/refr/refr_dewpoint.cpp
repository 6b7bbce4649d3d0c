// The store dewpoint of each pass and the suction dewpoint record that the
// pass keeps for the field controllers and sends them on change.
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "control/base/psychro.h"
#include "control/base/refrigerant.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_task.h"
#include "control/refr/refr_walk.h"
#include "slib/kernel.h"
#include "slib/monitor.h"
#include "slib/node_msgs.h"
#include "slib/point_types.h"
#include "slib/task_ids.h"

namespace {

constexpr int16_t NO_VALUE = 0x7FFF;
constexpr int RECORD_SIZE = 12;

// Degrees F in the display unit, in tenths, rounded half away from zero. A
// faulty sensor can give a value far outside the record's 16 bits (or no
// number at all): it is held at the nearer end, below the no-value mark.
int16_t Display_tenths(float f) {
  float x = Db_getval(syst_mmiunits_temp) == 3 ? f : (f - 32) / 1.8f;
  float t = x >= 0 ? (x + 0.05f) * 10 : (x - 0.05f) * 10;
  if (t != t) return NO_VALUE;
  if (t >= 32766.0f) return 32766;
  if (t <= -32768.0f) return -32768;
  return static_cast<int16_t>(t);
}

bool Apply_change(int16_t* stored, int16_t fresh) {
  bool changed;
  if (fresh == NO_VALUE || *stored == NO_VALUE) changed = fresh != *stored;
  else changed = fresh <= *stored - 10 || fresh >= *stored + 10;
  if (changed) *stored = fresh;
  return changed;
}

// The record is six s16 values, low byte first.
void Decode(const uint8_t* b, int16_t* v) {
  for (int i = 0; i < 6; i++) v[i] = static_cast<int16_t>(b[2 * i] | (b[2 * i + 1] << 8));
}

void Encode(const int16_t* v, uint8_t* b) {
  for (int i = 0; i < 6; i++) {
    b[2 * i] = static_cast<uint8_t>(v[i] & 0xFF);
    b[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v[i]) >> 8) & 0xFF);
  }
}

// DC field-controller points serving the circuits of group g.
int Dc_points_of_group(int g) {
  // Kept per group while the node tables and the circuit count stay as they
  // are, so a pass does not search forty tags a group; searched again
  // (and traced) while reads are traced.
  struct kept_count {
    uint32_t generation;
    int circuits, total;
  };
  static kept_count kept[DIM_SG + 1];
  const int circuits = Db_getval(rfct_num_of_circuits, g);
  const uint32_t generation = Db_bp_tables_generation(PT_DC);
  kept_count* k = g >= 1 && g <= DIM_SG && !(iPcMon && MonReads) ? &kept[g] : nullptr;
  if (k && generation != 0 && k->generation == generation && k->circuits == circuits)
    return k->total;
  int total = 0;
  for (int c = 1; c <= circuits && c <= 40; c++) {
    uint8_t list[256] = {};
    char tag[12];
    Circuit_tag(tag, false, g, c);
    Db_getbp(list, PT_DC, nullptr, tag);
    total += list[0];
  }
  if (k) *k = {generation, circuits, total};
  return total;
}

}  // namespace

void Refr_store_dewpoint() {
  float dewpoint = 0;
  switch (Db_getval(rfct_dewpoint_method)) {
    case 1: {
      float dry = 0, rh = 0;
      bool have_dry = Db_cgetf(&dry, anlg_current_value, rfct_dry_bulb_temp) != 0;
      bool have_rh = Select_inside_humidity(&rh);
      if (have_dry && have_rh) {
        dewpoint = Calc_dewpoint(dry, rh);
        if (dewpoint < 0) dewpoint = 0;
      }
      break;
    }
    case 2:
      if (!Select_inside_dewpoint(&dewpoint)) dewpoint = 0;
      break;
    default: break;
  }
  refr_state.refr_store_dewpoint = dewpoint;
  Gl_putfval(dewpoint, glob_calculated_dewpoint);
}

void Refr_dewpoint_broadcast() {
  uint16_t interval = static_cast<uint16_t>(Db_getval(syst_refr_bdcast_interval));
  uint8_t bytes[RECORD_SIZE] = {};
  Db_geta(bytes, refr_suct_dewpt);
  int16_t rec[6];
  Decode(bytes, rec);

  bool changed = Apply_change(&rec[0], refr_state.refr_store_dewpoint == 0.0f
                                           ? NO_VALUE
                                           : Display_tenths(refr_state.refr_store_dewpoint));

  // Rack numbers here, not a count of existing racks.
  int total = 0;
  int racks = Db_getval(refr_num_of_racks);
  for (int r = 1; r <= racks && r <= 5; r++) {
    if (Db_getval(refr_rack_exists, r) != 1) continue;
    For_each_group(r, [&](int g) {
      int points = Dc_points_of_group(g);
      total += points;
      if (points == 0) return;
      float psig = 0;
      int16_t fresh = NO_VALUE;
      if (Db_cgetf(&psig, anlg_current_value, rfsg_sctn_psi, g) != 0)
        fresh = Display_tenths(Sat_temp_from_psig(Db_getval(refr_refrigerant, r), psig));
      if (Apply_change(&rec[g], fresh)) changed = true;
    });
  }

  if (changed) {
    refr_state.refr_bdcast_seconds = 0;
    Encode(rec, bytes);
    Gl_puta(bytes, refr_suct_dewpt);
  } else {
    refr_state.refr_bdcast_seconds += interval;
    if (refr_state.refr_bdcast_seconds >= 30) {
      refr_state.refr_bdcast_seconds = 0;
      changed = true;
    }
  }
  if (changed && total != 0) Send_suction_dewpoints();
}

void Send_suction_dewpoints() {
  msg_buf* m = nullptr;
  if (Get_buffer(POOL_TASK, &m) != 1) return;
  std::memset(m, 0, MSG_HEADER_SIZE);
  uint8_t record[RECORD_SIZE] = {};
  Db_geta(record, refr_suct_dewpt);
  m->kind = MSG_DATA;
  m->fc = FC_NV_BROADCAST;
  m->cmdret = 4;
  m->flags = Msg_flags(0, 3);
  m->trans = 13;
  m->sndr = Task_addr(this_QX_addr, REFR_TASK_ID);
  m->rcvr = Task_addr(this_QX_addr, IOID_TASK_ID);
  m->subaddr = 0;
  m->len = 2 + RECORD_SIZE;
  m->body[0] = static_cast<uint8_t>(Db_getval(ndb_node_to_idx, Pt_row(PT_DC) + 1, 1));
  m->body[1] = 7;
  std::memcpy(m->body + 2, record, RECORD_SIZE);
  Route_message(m);
}
