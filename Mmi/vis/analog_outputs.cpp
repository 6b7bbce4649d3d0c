// Conditions of the analog output list and module pages: stepper outputs and
// the analog outputs of I/O modules.
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "slib/point_types.h"

namespace {

constexpr int32_t STEPPER = 64, PREDEF_KIND = 3;
// Stored address codes above this belong to assigned module channels.
constexpr uint32_t ASSIGNED_CODES = 11010;

// The entry of the row: a row of 0 stands for the first entry of any page.
int32_t Entry() {
  const int32_t o = Fld_o(), per = screen_state.flds_per_page;
  return o && per ? o + Get_page_index() * per : o;
}
bool Entry_exists(int32_t k) { return k <= Db_getval(list_mmi_bp, 1); }
int32_t Point_of(int32_t k) { return Db_getval(list_mmi_bp, k + 1); }
int32_t Module_point() { return Point_of(Db_getval(list_dim1)); }

bool Stepper(int32_t bp) { return Db_getval(anlg_value_type, IDX_BPINDEX, bp) == STEPPER; }
bool Assigned(int32_t bp) {
  return static_cast<uint32_t>(Db_getval(dbsy_anlg_vo_bdpt_num, IDX_BPINDEX, bp)) > ASSIGNED_CODES;
}
bool Module_channel(int32_t bp) {
  bp_addr a{};
  Db_bp_from_bpidx(&a, PT_VO, bp);
  return a.kind == BPK_RCO && a.point >= min_devpt[Pt_row(PT_VO)] &&
         a.point <= max_devpt[Pt_row(PT_VO)];
}

}  // namespace

uint8_t VO_is_stepper(int) {
  const int32_t k = Entry();
  return Entry_exists(k) && Stepper(Point_of(k));
}
// Only a module's channel drives a stepper valve.
uint8_t VO_is_assigned_stepper(int) {
  const int32_t k = Entry();
  return Call_vis_func(VIF_VO_is_stepper_or_AO) && Stepper(Point_of(k)) && Assigned(Point_of(k));
}
uint8_t VO_is_stepper_or_AO(int) {
  const int32_t k = Entry();
  return Entry_exists(k) && Module_channel(Point_of(k));
}
uint8_t VO_is_assigned_stepper_or_AO(int) {
  const int32_t k = Entry();
  return Entry_exists(k) && Module_channel(Point_of(k)) && Assigned(Point_of(k));
}
uint8_t VO_is_stepper_module(int) { return Stepper(Module_point()); }
uint8_t VO_is_AO_module(int) { return Module_channel(Module_point()) && !Stepper(Module_point()); }
uint8_t VO_is_AO_module_and_predef(int) {
  const int32_t bp = Module_point();
  return Module_channel(bp) && !Stepper(bp) &&
         Db_getval(anlg_ao_predef_type, IDX_BPINDEX, bp) == PREDEF_KIND;
}
