// Point ids of the node value records (see hist_fields.h).
#include "history/hist_fields.h"

#include "Database/engine/db.h"
#include "Database/engine/structs.h"
#include "Database/pnums.h"
#include "history/hist.h"

namespace {

// Turns a node type and point id into a small source descriptor, and that descriptor into a logged
// value or a value kind. Hist_field_src picks one of four id maps by node type, and the maps
// themselves touch no database. Hist_field_value then reads the whole record and cuts out the
// field or bit, while Hist_field_kind looks only at the field definition. Ids without a field end
// as a constant 0 or as a fault, depending on the map.
hist_field_src Field(int32_t pnum, int field, int bit = -1) {
  return {HSRC_FIELD, pnum, static_cast<uint8_t>(field), static_cast<int8_t>(bit)};
}
constexpr hist_field_src ZERO = {HSRC_ZERO, 0, 0, -1};
constexpr hist_field_src FAULT = {HSRC_FAULT, 0, 0, -1};

hist_field_src Rt(int id) {
  if (id >= 1 && id <= 20) return Field(octl_rtc_current_value, id);
  // The ids run on over three records while field numbers restart: id 21 is field 7 of the second
  // record, id 26 field 1 of the third.
  if (id >= 21 && id <= 25) return Field(octl_rtc_current_value2, id - 14);
  if (id >= 26 && id <= 29) return Field(octl_rtc_current_value3, id - 25);
  return ZERO;
}

hist_field_src Dm(int id) {
  if (id == 4 || id == 5 || (id >= 7 && id <= 16)) return Field(octl_dm_current_value, id);
  return FAULT;
}

hist_field_src Ct(int id) {
  // Ids 1 to 23 are single bits of three fields: id 10 is bit 1 of field 7, id 23 is bit 6 of
  // field 8. Id 35 has no case and ends as the constant 0.
  if (id >= 1 && id <= 8) return Field(hvac_ct_nvostatus, 6, id - 1);
  if (id >= 9 && id <= 16) return Field(hvac_ct_nvostatus, 7, id - 9);
  if (id >= 17 && id <= 23) return Field(hvac_ct_nvostatus, 8, id - 17);
  if (id == 24) return Field(hvac_ct_nvostatus, 19);
  if (id == 25) return Field(hvac_ct_nvostatus, 18);
  if (id >= 26 && id <= 29) return Field(hvac_ct_nvochanvals, id - 25);
  if (id >= 30 && id <= 34) return Field(hvac_ct_nvochanvals, id - 21);
  if (id >= 36 && id <= 39) return Field(hvac_ct_nvochanvals, 16, id - 36);
  static const uint8_t temps[5] = {4, 2, 8, 5, 3};  // ids 40..44
  if (id >= 40 && id <= 44) return Field(hvac_ct_nvotemps, temps[id - 40]);
  return ZERO;
}

hist_field_src Dc(int id) {
  if (id == 1 || id == 2) return Field(octl_dc_status, id);
  if (id >= 3 && id <= 7) return Field(octl_dc_status, 16, id - 3);
  if (id == 8) return Field(octl_dc_status, 16, 6);
  if (id == 9) return Field(octl_dc_status, 20);
  if (id >= 10 && id <= 22) return Field(octl_dc_system_temps, id - 9);
  if (id >= 23 && id <= 30) return Field(octl_dc_input_val1, id - 22);
  if (id == 31 || id == 32) return Field(octl_dc_input_val2, id - 18);
  return FAULT;
}

}  // namespace

hist_field_src Hist_field_src(point_type nt, int id) {
  switch (nt) {
    case PT_RT: return Rt(id);
    case PT_DM: return Dm(id);
    case PT_CT: return Ct(id);
    case PT_DC: return Dc(id);
    default: return FAULT;
  }
}

int32_t Hist_field_value(const hist_field_src& s, int bpidx) {
  if (s.kind == HSRC_ZERO) return 0;
  const struct_def* sd = Db_struct_of(s.pnum);
  const fld_def* f = Db_struct_field(sd, s.field);
  const int32_t pidx = Db_pidx(s.pnum);
  uint8_t rec[256] = {};
  // A failed lookup or read gives HIST_VAL_FAULT, and so does an HSRC_FAULT source, which fails
  // the first test.
  if (s.kind != HSRC_FIELD || !f || pidx < 0 || !Db_struct_of(s.pnum) ||
      Db_geta(rec, s.pnum, bpidx) != DB_AOK)
    return HIST_VAL_FAULT;
  const int32_t v = Db_struct_get_int(rec, f);
  return s.bit < 0 ? v : (v >> s.bit) & 1;
}

bool Hist_field_kind(const hist_field_src& s, uint8_t* kind, uint8_t* dtype) {
  const fld_def* f =
      s.kind == HSRC_FIELD ? Db_struct_field(Db_struct_of(s.pnum), s.field) : nullptr;
  // Constant and fault sources have no field, so both outputs stay as the caller left them.
  if (!f) return false;
  *kind = s.bit < 0 ? f->vkind : uint8_t{2};  // one bit reads as BOOL
  *dtype = s.bit < 0 ? f->ftype : uint8_t{0};
  return true;
}
