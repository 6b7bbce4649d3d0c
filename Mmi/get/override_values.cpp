// The override state of an on/off point on the service screens: automatic,
// manual, locked, shut down or switched at its board, as one value of the
// "Auto" / "Manual On" / "Manual Off" choice or a text of its own.
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/mmi_ids.h"

namespace {

enum : int32_t { ST_LOCKED = 1, ST_MANUAL = 2, ST_SHUTDOWN = 3 };
enum : int32_t { SW_REMOTE = 5, SW_REMOTE_ON = 6, SW_REMOTE_OFF = 7 };

// Where the line's point is: a board-point index, a list row, or a map
// parameter without indices.
struct point_ref {
  enum { NONE, BPINDEX, ROW, MAP } how = NONE;
  int32_t bp = 0;
  const bdpt_row* row = nullptr;
  int32_t map = 0;
};

int32_t Read(const point_ref& p, int32_t parm) {
  switch (p.how) {
    case point_ref::BPINDEX: return Db_getval(parm, IDX_BPINDEX, p.bp);
    case point_ref::ROW:
      if (p.row->row_kind)
        return Db_getval(parm, static_cast<int32_t>(p.row->pnum), IDX_CTX, screen_state.local_dim);
      return Db_getval(parm, static_cast<int32_t>(p.row->pnum), p.row->idx1, p.row->idx2,
                       p.row->idx3);
    case point_ref::MAP: return Db_getval(parm, p.map);
    default: return 0;
  }
}

// The address record of the point, for its address kind.
bool Address(const point_ref& p, bp_addr* a) {
  switch (p.how) {
    case point_ref::BPINDEX: return Db_bp_from_bpidx(a, PT_RO, p.bp);
    case point_ref::ROW: {
      const int32_t map = static_cast<int32_t>(p.row->pnum);
      if (p.row->row_kind) return Db_getbpaddr(a, map, IDX_CTX, screen_state.local_dim) == DB_AOK;
      return Db_getbpaddr(a, map, p.row->idx1, p.row->idx2, p.row->idx3) == DB_AOK;
    }
    case point_ref::MAP: return Db_getbpaddr(a, p.map) == DB_AOK;
    default: return false;
  }
}

void No_stop() {
  if (edit_state.global_v_fld) edit_state.global_v_fld->N = 0;
}

void Show(int32_t value, const char* text) {
  Set_fld_int(value, true);
  Set_fld_text(text);
}

// Manual status: the board's own switch, else the forced state. True when
// the state is manual.
bool Show_manual(const point_ref& p, int32_t c, int32_t s) {
  if (s != ST_MANUAL) return false;
  bp_addr a{};
  const bool remote = Db_getval(bxio_legacy_iotype) == 1 && Address(p, &a) && a.kind < 4;
  const int32_t w = Read(p, remote ? digi_bxi_ro_override_status : digi_rco_ro_override_status);
  if (remote && w == SW_REMOTE) {
    Show(3, "Remote");
    No_stop();
  } else if (!remote && w == SW_REMOTE_OFF) {
    Show(3, "Remote Off");
    No_stop();
  } else if (!remote && w == SW_REMOTE_ON) {
    Show(4, "Remote On");
    No_stop();
  } else {
    Show(c ? 1 : 2, "");
  }
  return true;
}

point_ref Line_point() {
  point_ref p;
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return p;
  const int32_t r = f->o + Get_page_index() * screen_state.flds_per_page - 1;
  if (r < 0) return p;
  if (f->bnum == 1) {
    if (r + 1 > Db_getval(list_count)) return p;
    p.how = point_ref::BPINDEX;
    p.bp = Db_getval(list_bpindex, r + 2);  // element r + 1, as the line's put
  } else if (r < screen_state.lists.bdpt_list_len) {
    p.how = point_ref::ROW;
    p.row = &screen_state.lists.bdpt_list[r];
  }
  return p;
}

}  // namespace

void Get_digital_auto_man(int) {
  edit_state.fld_val_buf.kind = KIND_INT;
  const point_ref p = Line_point();
  if (p.how == point_ref::NONE) {
    Show(0, "");
    return;
  }
  const int32_t c = Read(p, digi_current_value), s = Read(p, digi_override_status);
  if (!Show_manual(p, c, s)) {
    const bool on = c != 0;
    const char* text = s == ST_SHUTDOWN ? (on ? "On (Shutdown)" : "Off (Shutdown)")
                       : s == ST_LOCKED ? (on ? "On (Locked)" : "Off (Locked)")
                                        : (on ? "Auto-On" : "Auto-Off");
    Show(on ? 4 : 3, text);
    if (s == ST_SHUTDOWN) No_stop();
  }
  // The gas valve of an auxiliary heater of type 2 or 3 is not set here.
  const v_fld* f = edit_state.global_v_fld;
  if (f && p.how == point_ref::ROW && Screen_number(edit_state.current_screen) == SCR_02_0107 &&
      p.row->pnum == static_cast<uint32_t>(hvht_gas_valve) && p.row->idx2 == 0) {
    const int32_t aux = Db_getval(hvht_aux_type, p.row->idx1);
    if (aux == 2 || aux == 3) No_stop();
  }
}

void Get_digital_auto_man_no_bdpt(int) {
  edit_state.fld_val_buf.kind = KIND_INT;
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  point_ref p;
  p.how = point_ref::MAP;
  p.map = f->pnum;
  const int32_t c = Read(p, digi_current_value), s = Read(p, digi_override_status);
  if (!Show_manual(p, c, s)) Show(c ? 4 : 3, c ? "Auto-On" : "Auto-Off");
  if (s == ST_SHUTDOWN) No_stop();
}
