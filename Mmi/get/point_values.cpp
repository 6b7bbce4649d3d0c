// Values of analog and digital points on service rows, suction temperatures.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/point_values.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "control/base/refrigerant.h"
#include "slib/phrase.h"

namespace {

int32_t Ctx(int32_t pnum) { return Db_getval(pnum, IDX_CTX, edit_state.cur_dim); }

// A sensor of the context read through its board-point map, when the point
// is allocated and configured.
bool Read_sensor(int32_t map, float* out) {
  return Db_cgetf(out, anlg_current_value, map, IDX_CTX, edit_state.cur_dim) != 0;
}

// The point of a service row: board number 1 takes the board-point list
// (element r + 1, element 0 being the count), any other the row table.
struct svc_row : point_row {
  bool valid() const { return bp ? k != 0 : row != nullptr; }
};

svc_row Service_row() {
  svc_row s;
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return s;
  const int32_t r = f->o + Get_page_index() * screen_state.flds_per_page - 1;
  if (r < 0) return s;
  if (f->bnum == 1) {
    s.bp = true;
    s.k = Db_getval(list_bpindex, r + 2);
  } else if (r < screen_state.lists.bdpt_list_len) {
    s.row = &screen_state.lists.bdpt_list[r];
  }
  return s;
}

int32_t Read_int(const svc_row& s, int32_t p) { return Point_row_int(s, p); }

// The display value of p through the row (Get_mmi_float), with its units code.
float Read_float(const svc_row& s, int32_t p, int* units) {
  if (!s.bp && !s.row) Set_fld_float(&edit_state.fld_val_buf, 0.0f);
  Point_row_float(s, p, units);
  float v;
  std::memcpy(&v, &edit_state.fld_val_buf.value, sizeof v);
  return v;
}

bool In(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t x : set)
    if (v == x) return true;
  return false;
}

}  // namespace

void Get_analog_value(int) {
  const svc_row s = Service_row();
  int u = 0;
  const float v = Read_float(s, anlg_current_value, &u);
  const int32_t type = Read_int(s, anlg_value_type);
  char t[40];
  if (u == 6) snprintf(t, sizeof t, "%d", static_cast<int>(v * 10));
  else snprintf(t, sizeof t, "%5.1f", v);
  const size_t n = strlen(t);
  if (type >= 13 && type <= 15)
    snprintf(t + n, sizeof t - n, "%s",
             Db_getval(lite_photo_display_type) ? Get_phrase(FPH_fc) : "%");
  else snprintf(t + n, sizeof t - n, "%s", Get_list_phrase(LIS_UNITS, u));
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}

void Get_analog_offset(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  Read_float(Service_row(), f->pnum, nullptr);
}

// The raw input with "V" (volts) or "R" (a resistive sensor); on rows of the
// row table the decimals follow the row's own point.
void Get_analog_raw_input(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const svc_row s = Service_row();
  float v = 0;
  if (s.bp) v = Db_getfval(f->pnum, IDX_BPINDEX, s.k);
  else v = Read_float(s, f->pnum, nullptr);
  const int32_t type = Read_int(s, anlg_value_type);
  const bool legacy = Db_getval(bxio_legacy_iotype) != 0;
  char t[40];
  if (!legacy) snprintf(t, sizeof t, "%06.1f", v);
  else if ((type >= 34 && type <= 42) || Read_int(s, anlg_count) == 0xFFFF)
    snprintf(t, sizeof t, "%06.2f", v / 100);
  else snprintf(t, sizeof t, "%06.1f", v);
  const bool resistive = !legacy && In(type, {1, 9, 30, 31, 32, 36, 46, 47, 48});
  const size_t n = strlen(t);
  snprintf(t + n, sizeof t - n, "%s", resistive ? "R" : "V");
  Set_fld_int(type, false);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}

// The saturation temperature of the suction group's target pressure.
void Get_suct_target_as_temp(int) {
  float t = Sat_temp_from_psig(Ctx(refr_refrigerant),
                               Db_getfval(rfsg_target_psi, IDX_CTX, edit_state.cur_dim));
  if (Db_getval(syst_mmiunits_temp) != 3) t = (t - 32.0f) / 1.8f;
  Set_fld_float(&edit_state.fld_val_buf, t);
}

// The suction temperature measured, or the saturation temperature of the
// suction pressure when no temperature sensor is monitored; 0.0 without either.
void Get_act_or_conv_suct_temp(int) {
  float t = 0;
  float p = 0;
  if (Ctx(rfsg_mntr_sctn_temp_enabl) && Read_sensor(rfsg_current_sctn_temp, &t)) {
  } else if (Read_sensor(rfsg_sctn_psi, &p)) {
    t = Sat_temp_from_psig(Ctx(refr_refrigerant), p);
  } else {
    Set_fld_float(&edit_state.fld_val_buf, 0.0f);
    return;
  }
  if (Db_getval(syst_mmiunits_temp) != 3) t = (t - 32.0f) / 1.8f;
  Set_fld_float(&edit_state.fld_val_buf, t);
}

int32_t Point_row_int(const point_row& r, int32_t p) {
  if (r.bp) return Db_getval(p, IDX_BPINDEX, r.k);
  if (!r.row) return 0;
  const int32_t map = static_cast<int32_t>(r.row->pnum);
  if (r.row->row_kind) return Db_getval(p, map, IDX_CTX, screen_state.local_dim);
  return Db_getval(p, map, r.row->idx1, r.row->idx2, r.row->idx3);
}

void Point_row_float(const point_row& r, int32_t p, int* units) {
  int u = 0;
  if (r.bp) {
    Get_mmi_float(p, IDX_BPINDEX, r.k);
    u = Db_units_of(nullptr, p, IDX_BPINDEX, r.k);
  } else if (r.row) {
    const int32_t map = static_cast<int32_t>(r.row->pnum);
    if (r.row->row_kind) {
      Get_mmi_float(p, map, IDX_CTX_NTH, screen_state.local_dim, 0);
      u = Db_units_of(nullptr, p, map, IDX_CTX_NTH, screen_state.local_dim, 0);
    } else {
      Get_mmi_float(p, map, r.row->idx1, r.row->idx2, r.row->idx3);
      u = Db_units_of(nullptr, p, map, r.row->idx1, r.row->idx2, r.row->idx3);
    }
  }
  if (units) *units = u;
}
