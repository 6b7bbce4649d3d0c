// Checked readers of the generic devices' descriptions and values.
#include "Mmi/shared/gn_desc.h"

#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"

namespace {

// Turns node, slot and parameter numbers into entries of a device description or into live
// database values. A screen usually goes from an address parameter to a node with Gn_node_ctx,
// from there to a slot with Gn_slot_of_node, and then to the readers that take a slot. Those count
// parameters from 0, while Gn_value, Gn_timestamp and the designated-parameter readers count from
// 1, so a caller going from one kind to the other has to add or take off 1. While
// octl_gn_user_enable is set, names, texts and hidden flags come from the work_ copies.
bool Parm_ok(int p) { return p >= 0 && p < DEV_PARMS; }
bool User() { return Db_getval(octl_gn_user_enable) != 0; }

}  // namespace

const device_desc_slot* Gn_desc(int s) {
  // The -1 that Gn_slot_of_node gives for a node without a slot becomes null here, so its result
  // can be passed straight on.
  return s >= 0 && s < DEV_SLOTS ? &device_slots[s] : nullptr;
}

int Gn_slot_of_node(int n) {
  if (n < 1 || n > DIM_OCTL) return -1;
  // The database counts slots from 1: a stored 3 is slot 2, a stored 0 means no slot.
  const int f = Db_getval(octl_generic_file_idx, n);
  return f >= 1 && f <= DEV_SLOTS ? f - 1 : -1;
}

char Gn_type_letter(int s, int p) {
  const device_desc_slot* d = Gn_desc(s);
  return d && Parm_ok(p) ? d->param_type[p] : 0;
}

char Gn_access_letter(int s, int p) {
  const device_desc_slot* d = Gn_desc(s);
  return d && Parm_ok(p) ? d->param_access[p] : 0;
}

int Gn_unit_kind(int s, int p) {
  const device_desc_slot* d = Gn_desc(s);
  return d && Parm_ok(p) ? d->param_unit[p] : 0;
}

int Gn_list_number(int s, int p) {
  const device_desc_slot* d = Gn_desc(s);
  return d && Parm_ok(p) ? d->param_list[p] : 0;
}

bool Gn_param_hidden(int s, int p) {
  const device_desc_slot* d = Gn_desc(s);
  // An absent parameter counts as hidden, so a screen leaves it out.
  if (!d || !Parm_ok(p)) return true;
  return (User() ? d->work_param_hidden[p] : d->param_hidden[p]) != 0;
}

const char* Gn_param_name(int s, int p, bool base) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d || !Parm_ok(p)) return "";
  return !base && User() ? d->work_param_name[p] : d->param_name[p];
}

const char* Gn_group_name(int s, int g) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d || g < 1 || g > DIM_GROUP) return "";
  return User() ? d->work_group_text[g - 1] : d->group_text[g - 1];
}

const char* Gn_list_text(int s, int f, int i) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d || f < 0 || f >= DEV_LISTS || i < 0 || i >= DEV_LIST_ITEMS) return nullptr;
  // The base list's count bounds the user copy as well.
  if (i >= d->text_list[f].count) return nullptr;
  return User() ? d->work_text_list[f].text[i] : d->text_list[f].text[i];
}

int32_t Gn_value(int n, int p) {
  if (n < 1 || n > DIM_OCTL || p < 1 || p > DEV_PARMS) return 0;
  return Db_getval(octl_generic_value, n, p);
}

int32_t Gn_timestamp(int n, int p) {
  if (n < 1 || n > DIM_OCTL || p < 1 || p > DEV_PARMS) return 0;
  return Db_getval(octl_generic_timestamp, n, p);
}

bool Gn_stale(int n, int p, int32_t age) {
  // With a timestamp of 1000 and an age of 60 the value is stale from second 1061 on, not yet at
  // 1060.
  return Gn_timestamp(n, p) + age < static_cast<int32_t>(Db_getval(syst_current_tot_sec));
}

int Gn_node_ctx(int32_t pnum) {
  const int n = Db_checkbp(pnum, IDX_CTX, edit_state.cur_dim);
  return n >= 1 && n <= DIM_OCTL ? n : 0;
}

bool Gn_id_has(int s, const char* text) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d || !text) return false;
  char id[DEV_ID_LEN + 1];
  // The copy adds its own terminator, so strstr stops there even when the id fills its whole
  // field.
  std::memcpy(id, d->device_id, DEV_ID_LEN);
  id[DEV_ID_LEN] = '\0';
  return std::strstr(id, text) != nullptr;
}

int Gn_node_status(int n) {
  bp_addr a{};
  if (n < 1 || n > DIM_OCTL || !Db_bp_from_bpidx(&a, GN_PTYPE, n) || a.node == 0) return 0;
  return Db_getval(dbsy_node_status, Pt_row(GN_PTYPE) + 1, a.node);
}

namespace {

int Parm_or_0(int p) { return p >= 1 && p <= DEV_PARMS ? p : 0; }

}  // namespace

int Gn_evap_temp_parm(int s, int e) {
  const device_desc_slot* d = Gn_desc(s);
  return d && e >= 1 && e <= 4 ? Parm_or_0(d->designations.case_temp_parm[e - 1]) : 0;
}

int Gn_evap_state_parm(int s, int e) {
  const device_desc_slot* d = Gn_desc(s);
  return d && e >= 1 && e <= 4 ? Parm_or_0(d->designations.reg_status_parm[e - 1]) : 0;
}

int Gn_pack_display_parm(int s, int k) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d || k < 1 || k > 5) return 0;
  // Display value 5 lies in word 0 and values 1 to 4 in the words of the same number; word 5 is
  // the suction state.
  return Parm_or_0(Designation_word(d->designations, k == 5 ? 0 : k));
}

int Gn_pack_state_parm(int s) {
  const device_desc_slot* d = Gn_desc(s);
  return d ? Parm_or_0(Designation_word(d->designations, 5)) : 0;
}

int Gn_case_count(int s) {
  const device_desc_slot* d = Gn_desc(s);
  // A plain count, so it does not go through the parameter range check.
  return d ? Designation_word(d->designations, 0) : 0;
}

int Gn_case_count_parm(int s) {
  const device_desc_slot* d = Gn_desc(s);
  return d ? Parm_or_0(Sections_parm(d->designations)) : 0;
}

int Gn_category(int s, int word) {
  if (s < 0 || s >= DEV_SLOTS || word < 1 || word > 2) return 0;
  return Db_getval(octl_generic_category, s + 1, word);
}

int Find_gn_alarm_slot() {
  const int32_t r = Get_page_index() * screen_state.flds_per_page + Fld_o();
  if (r < 1 || r > Db_getval(octl_generic_num_param_list, 1)) return -1;
  // An empty row is refused below, as its 0 would match an alarm entry that also holds 0.
  const int32_t k = Db_getval(octl_generic_param_list, r);
  const int node = static_cast<int>(edit_state.cur_dim[DK_OCTL]);
  if (k == 0 || node < 1 || node > DIM_OCTL) return -1;
  for (int i = 0; i < DIM_GNALM; i++)
    if (Db_getval(octl_generic_alarm_list, node, i + 1) == k) return i;
  return -1;
}
