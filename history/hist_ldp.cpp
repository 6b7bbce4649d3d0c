// Logged points: creation, refresh, deletion and re-initialisation (see
// hist_ldp.h).
#include "history/hist_ldp.h"

#include <cstring>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_archive.h"
#include "history/hist_fields.h"
#include "history/hist_journal.h"
#include "slib/datetime.h"
#include "slib/files.h"
#include "slib/tasks.h"

namespace {

// Manages the slots of logged points. Hist_create_ldp either fills a free slot or refreshes an
// existing one, in both cases asking Hist_point_kind for the value kind and sample type. A slot is
// in use while its create time is above 0, and the stored point count has to follow the slots in
// use. Deleting the last point hands over to Hist_reinit, which clears records and pages and,
// where Is_role_unit holds, replaces the history files with empty ones.
bool Is_emon_total(int32_t p) {
  return p == octl_emon_acc_kwh_hourly || p == octl_emon_acc_kwh_daily || p == octl_emon_cur_kw ||
         p == octl_emon_peak_kw;
}

// The dictionary's data type as a sample type: tenths held in 4 bytes are
// type 15.
uint8_t Dict_dtype(int32_t p) {
  const int32_t pidx = Db_pidx(p);
  if (pidx < 0) return 255;
  const parm_def& d = parm_defs[pidx];
  if (d.dtype == DT_TENTHS && d.esize == 4) return HDT_TENTHS32;
  return d.dtype <= DT_S32 ? d.dtype : uint8_t{255};
}

uint8_t Kind_at(int32_t p, int i1, int i2, int i3) {
  uint8_t k = 0;
  Db_units_of(&k, p, i1, i2, i3);
  return k;
}

bool Record_kind(point_type nt, int id, uint8_t* kind, uint8_t* dtype) {
  // An id without a field is still accepted, with kind and type 0; DM id 6 is one.
  if (!Hist_field_kind(Hist_field_src(nt, id), kind, dtype)) *kind = *dtype = 0;
  return true;
}

bool Ct_kind(int i1, int id, uint8_t* kind, uint8_t* dtype) {
  *kind = 0;
  *dtype = 0;
  if (id >= 1 && id <= 25) return true;
  if (id >= 35 && id <= 39) return true;
  *dtype = HDT_TENTHS;
  *kind = VK_F2DEGF;
  // These ids read as a percentage instead of a temperature when the air handler found for i1 has
  // a humidity sensor type set.
  if (id == 33 || id == 34 || id == 43 || id == 44) {
    const int32_t ah = Db_getval(hvac_ct_ah_num, i1);
    if (ah > 0 && Db_getval(hvac_ct_humidity_snsr_type, ah) != 0) *kind = VK_F2PCT;
  }
  return true;
}

bool Dc_kind(int id, uint8_t* kind, uint8_t* dtype) {
  if (id > 32) return false;
  *dtype = 0;
  if (id >= 3 && id <= 8) {
    *kind = VK_BOOL;
  } else if (id == 9 || id == 21 || id == 22) {
    *kind = VK_BPCT;
  } else if (id == 31 || id == 32) {
    *kind = VK_BOOL;
  } else {
    // The ids left over, such as 1, 2 and 10 to 20, take kind and type from the record's field
    // definition.
    return Record_kind(PT_DC, id, kind, dtype);
  }
  return true;
}

// A generic device's point description is not at hand: its type letter
// counts as "any other" (a 16-bit word).
void Gn_kind(uint8_t* kind, uint8_t* dtype) {
  *kind = VK_WORD;
  *dtype = HDT_U16;
}

void Write_descriptor(int n, int32_t time, int r, int nt, uint8_t dtype, uint8_t kind, int i1,
                      int i2, int i3, int32_t p) {
  // The create time decides whether the slot is in use; 0 releases it.
  Db_puti(&time, hist_ldp_create_time, n);
  Db_putval(r, hist_ldp_samp_rate, n);
  Db_putval(nt, hist_ldp_node_type, n);
  Db_putval(dtype, hist_ldp_data_type, n);
  Db_putval(kind, hist_ldp_param_type, n);
  const uint8_t args[3] = {static_cast<uint8_t>(i1), static_cast<uint8_t>(i2),
                           static_cast<uint8_t>(i3)};
  Db_puta(args, hist_ldp_param_args, n);
  // Last: its hook looks at the whole descriptor.
  Db_putval(p, hist_ldp_param_num, n);
}

void Recreate_file(const char* name) {
  if (!name[0]) return;
  File_delete(name);
  const int h = File_open_trunc(name, FILE_RDWR);
  if (h >= 0) File_close(h);
}

}  // namespace

bool Hist_point_kind(int nt, int32_t p, int i1, int i2, int i3, uint8_t* kind, uint8_t* dtype) {
  if (nt == HIST_NODE_PLAIN) {
    *kind = Kind_at(p, i1, i2, i3);
    *dtype = Dict_dtype(p);
    return true;
  }
  switch (Pt_of_row(nt)) {
    case PT_RT:
      if (i2 > 29) return false;
      return Record_kind(PT_RT, i2, kind, dtype);
    case PT_DM:
      if (i2 > 28) return false;
      return Record_kind(PT_DM, i2, kind, dtype);
    case PT_CT: return Ct_kind(i1, i2, kind, dtype);
    case PT_DC: return Dc_kind(i2, kind, dtype);
    case PT_GN: Gn_kind(kind, dtype); return true;
    case PT_EM:
      *kind = Is_emon_total(p) ? Kind_at(p, IDX_BPINDEX, i1, 0) : uint8_t{VK_FLOAT4};
      break;
    // These parameters are indexed by i1 and i2 directly, while the default case puts IDX_BPINDEX
    // first and i1 second.
    case PT_LP:
    case PT_CH: *kind = Kind_at(p, i1, i2, 0); break;
    default: *kind = Kind_at(p, IDX_BPINDEX, i1, 0); break;
  }
  *dtype = Dict_dtype(p);
  return true;
}

void Hist_invalidate_rate_lists() { Db_putval(65535, hist_samp_rate_1st_ldp, 1); }

// With existing 0 it makes a new point; with 1 to DIM_LDP it refreshes that slot. Returns 1 on
// success and 0 on refusal, and a refusal comes before anything is written.
int Hist_create_ldp(int32_t p, int nt, int r, int i1, int i2, int i3, int32_t time, int existing) {
  // A point outside the logged rates would never be sampled.
  if (existing == 0 && (r < 1 || r > HIST_LOGGED_RATES)) return 0;
  if (existing < 0 || existing > DIM_LDP) return 0;
  if (nt == HIST_NODE_PLAIN && existing == 0) {
    // A new plain point takes parameter and indices from loggable entry i1.
    if (i1 < 1 || i1 > Db_getval(odp_num_of_allocated_odps)) return 0;
    uint8_t args[3] = {};
    p = Db_getval(odp_param_num, i1);
    Db_geta(args, odp_param_args, i1);
    // The caller's i1 was only the entry number; from here on it is the parameter's first index.
    i1 = args[0];
    i2 = args[1];
    i3 = args[2];
  } else if (nt != HIST_NODE_PLAIN && Pt_of_row(nt) != PT_GN) {
    i3 = 0;
  }
  if (nt != HIST_NODE_PLAIN) {
    const point_type t = Pt_of_row(nt);
    // For types outside this list i2 is dropped, on creation and on refresh alike, so the
    // comparison with the stored arguments still matches.
    if (t != PT_GN && t != PT_RT && t != PT_EM && t != PT_LP && t != PT_CH && t != PT_DM &&
        t != PT_CT && t != PT_DC && t != PT_CR)
      i2 = 0;
  }
  uint8_t kind = 0, dtype = 0;
  if (!Hist_point_kind(nt, p, i1, i2, i3, &kind, &dtype)) return 0;
  if (Pt_of_row(nt) == PT_GN && Units_selected(kind) == 7) {
    dtype = HDT_S16;
    kind = VK_SWPCT;
  }
  if (existing > 0) {
    uint8_t args[3] = {};
    Db_geta(args, hist_ldp_param_args, existing);
    // Parameter, node type and arguments must match; create time and rate are not compared. Data
    // type and kind may have changed since, and are written only when they differ.
    if (Db_getval(hist_ldp_param_num, existing) != p ||
        Db_getval(hist_ldp_node_type, existing) != nt || args[0] != i1 || args[1] != i2 ||
        args[2] != i3)
      return 0;
    if (Db_getval(hist_ldp_data_type, existing) != dtype)
      Db_putval(dtype, hist_ldp_data_type, existing);
    if (Db_getval(hist_ldp_param_type, existing) != kind)
      Db_putval(kind, hist_ldp_param_type, existing);
    return 1;
  }
  if (Db_getval(hist_num_of_ldps) >= DIM_LDP) return 0;
  int n = 1;
  while (n <= DIM_LDP && Db_getval(hist_ldp_create_time, n) > 0) ++n;
  if (n > DIM_LDP) return 0;
  // A create time of 0 would read as a free slot.
  if (time <= 0) time = static_cast<int32_t>(Secs_of_date(nullptr));
  // Page and saved state are wiped before the slot counts as used, so the new point inherits
  // nothing from an earlier owner of the slot.
  Hist_clear_point(n - 1);
  Hist_journal_clear_point(n);
  Db_putval(Db_getval(hist_num_of_ldps) + 1, hist_num_of_ldps);
  Hist_invalidate_rate_lists();
  Write_descriptor(n, time, r, nt, dtype, kind, i1, i2, i3, p);
  // The state is raised only from below 2, so a higher one is kept.
  if (Db_getval(hist_state) < 2) Db_putval(HIST_STATE_CONFIGURED, hist_state);
  return 1;
}

int Hist_create_ldp(int32_t pnum, int node_type, int rate, const uint8_t args[3], int ldp) {
  // 0 is refused because the longer form would take it as a request for a new point.
  if (ldp < 1 || ldp > DIM_LDP) return 0;
  return Hist_create_ldp(pnum, node_type, rate, args[0], args[1], args[2], 0, ldp);
}

void Hist_delete_ldp(int n) {
  // A free slot has nothing to delete; counting it down would lose points.
  if (n < 1 || n > DIM_LDP || Db_getval(hist_ldp_create_time, n) == 0) return;
  const int32_t count = Db_getval(hist_num_of_ldps) - 1;
  Db_putval(count < 0 ? 0 : count, hist_num_of_ldps);
  // With no points left everything is reset, so the steps below for a single slot are not needed.
  if (count <= 0) {
    Hist_reinit(true);
    return;
  }
  // Display places that show this point are emptied, as its number may go to another point later.
  for (int a = 1; a <= 5; ++a)
    for (int b = 1; b <= 2; ++b)
      if (Db_getval(hist_disp_dp, a, b) == n) Db_putval(0, hist_disp_dp, a, b);
  Hist_clear_point(n - 1);
  Hist_journal_clear_point(n);
  Hist_invalidate_rate_lists();
  Write_descriptor(n, 0, 0, HIST_NODE_PLAIN, 255, 255, 0, 0, 0, 0);
}

// A full run also resets the point descriptors and the octl_hist_ rows; otherwise the logged
// points stay and only their recorded data goes.
int Hist_reinit(bool full) {
  if (full) {
    Db_putval(HIST_STATE_NEVER, hist_state);
    Db_init_prefix("hist_");
    Db_init_prefix("octl_hist_");
  } else {
    Db_putval(0, hist_clear_time);
    Db_init_prefix("hist_sram_");
    Db_init_prefix("hist_dram_");
  }
  hist_new_page_count = 0;
  // The pages are no row: their old heads would outlive the cleared states.
  std::memset(hist_dram_page, 0, sizeof hist_dram_page);
  if (Is_role_unit()) {
    Hist_archive_count();
    // The archive heads and cache in memory describe files replaced below, so they are cleared
    // too, and the handles are closed before the files are deleted.
    std::memset(hist_files_state.hist_archead, 0, sizeof hist_files_state.hist_archead);
    Arc_cache_clear();
    Hist_files_close();
    for (const char* name : {flash_files_state.curhist_fname, flash_files_state.arcdata_fname,
                             flash_files_state.archead_fname})
      Recreate_file(name);
    Db_putval(static_cast<int32_t>(Secs_of_date(nullptr)), hist_clear_time);
  }
  // Set only when rows, pages and files are done.
  if (full) Db_putval(HIST_STATE_CLEARED, hist_state);
  return 1;
}
