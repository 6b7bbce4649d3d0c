// The manual defrost of a circuit, with the rack's limit on electric
// defrosts running at once.
#include "Mmi/act/manual_defrost.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/confirm_answer.h"
#include "Mmi/act/node_writes.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

// Stores a circuit's manual defrost state from the edited value, asking the user first when a
// start would run too many electric defrosts at once. Set_manual_defrost branches on the circuit
// type and, for a start in a group with scheduling enabled, lets Defrost_limit_exceeded build a
// per-minute count of the day. Below the limit the value is stored at once; above it a message box
// opens and its answer does the write. The steps share the context and field buffer in edit_state,
// so the answer goes to the circuit the context then names.
constexpr int DEFR_ELECTRIC = 4;
constexpr int32_t STATE_MANUAL_ON = 1, STATE_MANUAL_OFF = 2;
constexpr int32_t ALGO_DEFROSTING = 3, ALGO_MANUAL_DEFROST = 4;
constexpr int MAX_DEFROSTS = 12;  // start times per circuit

enum : int32_t { CT_OWN = 0, CT_MIREX = 2, CT_NONE = 3, CT_ROV = 4, CT_DCU = 5 };

int32_t Value() { return edit_state.fld_val_buf.value; }

// The modulo carries a defrost over midnight: 20 minutes from minute 1430 mark 1430 to 1439 and
// then 0 to 9. The cap of one day keeps a single defrost from counting twice in the same minute.
void Add_minutes(uint16_t* count, int from, int minutes) {
  for (int k = 0; k < minutes && k < MINUTES_PER_DAY; k++) count[(from + k) % MINUTES_PER_DAY]++;
}

// The scheduled electric defrosts of one other circuit.
void Count_circuit(uint16_t* count, int g, int c) {
  const int32_t t = Db_getval(rfct_type, g, c);
  int32_t kind, n, d, start_pnum;
  if (t == CT_MIREX) {
    // Both flags must be set for this type to count; kind can then be fixed, as the electric test
    // is already done.
    if (!Db_getval(rfzmx_defr_cntl, g, c) || !Db_getval(rfzmx_defr_is_electric, g, c)) return;
    kind = DEFR_ELECTRIC;
    n = Db_getval(rfzmx_defr_num_per_day_sp, g, c);
    d = Db_getval(rfzmx_defr_duration_sp, g, c);
    start_pnum = rfzmx_defr_start_time_sp;
  } else if (t == CT_NONE || t == CT_ROV || t == CT_DCU) {
    return;
  } else {
    kind = Db_getval(rfct_defr_type, g, c);
    n = Db_getval(rfct_defr_num_per_day, g, c);
    d = Db_getval(rfct_defr_interval, g, c);
    start_pnum = rfct_defr_start_time;
  }
  if (kind != DEFR_ELECTRIC || n <= 0) return;
  // The clamp keeps k within the start times a circuit has.
  if (n > MAX_DEFROSTS) n = MAX_DEFROSTS;
  for (int k = 1; k <= n; k++) {
    const int32_t s = Db_getval(start_pnum, g, c, k);
    // Start times are read as hours times 100 plus minutes: 1330 gives 13 * 60 + 30 = 810. A
    // result outside the day, such as 1440 from 2400, is skipped because it would index past
    // count.
    const int m = (s / 100) * 60 + s % 100;
    if (m < 0 || m >= MINUTES_PER_DAY) continue;
    Add_minutes(count, m, d);
  }
}

int Answer_manual_defrost(int key) {
  return Answer_confirm_box(
      key, [] { Gl_putval(STATE_MANUAL_ON, rfct_manual_defr_state, IDX_CTX, edit_state.cur_dim); });
}

void Store(int32_t type) {
  if (type == CT_OWN) Put_mmi_fld(0);
  else Put_MXA_fld(0);
}

}  // namespace

bool Defrost_limit_exceeded(int rack, int g, int c, uint16_t* count) {
  // The caller passes an uninitialised array, so it is cleared here; count is a pointer, hence the
  // size from its element.
  std::memset(count, 0, MINUTES_PER_DAY * sizeof count[0]);
  const int32_t groups = Db_getval(refr_num_of_sctn_grps_per_rack, rack);
  for (int32_t k = 1; k <= groups; k++) {
    const int32_t sg = Db_getval(refr_sctn_grp_index, rack, k);
    if (sg < 1) continue;
    const int32_t circuits = Db_getval(rfct_num_of_circuits, sg);
    // The circuit's own schedule is left out, since its manual defrost is added below instead.
    for (int32_t ct = 1; ct <= circuits; ct++)
      if (sg != g || ct != c) Count_circuit(count, sg, ct);
  }
  const int32_t d = Db_getval(rfct_type, g, c) == CT_MIREX
                        ? Db_getval(wkzmx_manual_max_def_period)
                        : Db_getval(rfct_manual_defr_interval, g, c);
  const int32_t max = Db_getval(rfct_defr_auto_sched_max, g);
  const int32_t now = Db_getval(syst_current_day_min);
  // The increment comes before the comparison, so the manual defrost counts itself: with a limit
  // of 2, a minute already holding two others becomes 3 and returns true. Minutes outside the
  // manual defrost are not tested.
  for (int32_t k = 0; k < d && k < MINUTES_PER_DAY; k++)
    if (++count[(now + k) % MINUTES_PER_DAY] > max) return true;
  return false;
}

void Set_manual_defrost(int) {
  const int32_t g = edit_state.cur_dim[DK_SG], c = edit_state.cur_dim[DK_CT];
  const int32_t t = Db_getval(rfct_type, g, c);
  const int32_t v = Value();
  const bool scheduled = Db_getval(rfct_defr_auto_sched_enable, g) != 0;
  bool check;
  if (t == CT_OWN) {
    check = scheduled && v == STATE_MANUAL_ON;
    if (!check) {
      // A stop is dropped unless the circuit is in one of the two defrost states.
      if (v == STATE_MANUAL_OFF) {
        const int32_t s = Db_getval(rfct_algo_status, g, c);
        if (s != ALGO_DEFROSTING && s != ALGO_MANUAL_DEFROST) return;  // none to stop
      }
      Put_mmi_fld(0);
      return;
    }
  } else if (t == CT_MIREX) {
    check = scheduled && (v == 1 || v == 3);
    if (!check) {
      Put_MXA_fld(0);
      return;
    }
  } else {
    return;
  }
  uint16_t count[MINUTES_PER_DAY];
  if (!Defrost_limit_exceeded(edit_state.cur_dim[DK_RK], g, c, count)) {
    Store(t);
    return;
  }
  Show_messagebox(-1, Answer_manual_defrost, Get_phrase(MPH_Exceeds_concurrent_defrosts_Q),
                  Get_phrase(FPH_Manual_Defrost));
}

// Put function of the case controller's defrost status: the value 3 is
// written as 4, then as the circuit's manual defrost.
void Put_MXA_defrost_status(int i) {
  for (fld_val_rec* b : {&edit_state.edit_val_buf, &edit_state.fld_val_buf})
    if (b->value == 3) b->value = 4;
  Set_manual_defrost(i);
}
