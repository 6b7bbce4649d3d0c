// Database-backed entries of the lower services' link tables (see db_links.h).
#include "Database/engine/db_links.h"
#include "Database/engine/dim_sizes.h"

#include <cstring>
#include <type_traits>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "platform/log.h"
#include "slib/kernel_db.h"
#include "slib/rtim_db.h"
#include "slib/util.h"

namespace {

// ---- The kernel -------------------------------------------------------------

constexpr int32_t kernel_pnums[KP_COUNT] = {
#define QX_KERNEL_PNUM(id, name) name,
    QX_KERNEL_PARMS(QX_KERNEL_PNUM)
#undef QX_KERNEL_PNUM
};

// The kernel passes 0 for an unused index; a parameter takes as many indices
// as it has dimensions (at most two, checked when installed).
int Kernel_args(int32_t pnum, int i1, int i2, db_arg args[2]) {
  // Both slots are filled whatever the shape, and the returned count says how many the accessor
  // should read. For a one-dimensional parameter called with (5, 0) the result is 1, so the 0 is
  // never taken as an index. An unknown parameter or one with more than two dimensions gives -1.
  const parm_def* d = Db_parm_def(pnum);
  args[0] = db_arg(i1);
  args[1] = db_arg(i2);
  return d && d->ndims <= 2 ? d->ndims : -1;
}

// kp is a position in kernel_pnums, not a parameter number, so it is range-checked before the
// lookup. A bad kp or an unusable shape reads as 0, which the caller can't tell from a stored 0.
int32_t Kernel_get(int kp, int i1, int i2) {
  if (kp < 0 || kp >= KP_COUNT) return 0;
  db_arg args[2];
  const int n = Kernel_args(kernel_pnums[kp], i1, i2, args);
  return n < 0 ? 0 : Db_getval_v(kernel_pnums[kp], args, n);
}

// Common path of both kernel writes, which differ only in op. A bad kp or an unusable shape drops
// the write without a message.
void Kernel_put_op(int op, int kp, int i1, int i2, int32_t value) {
  if (kp < 0 || kp >= KP_COUNT) return;
  db_arg args[2];
  const int n = Kernel_args(kernel_pnums[kp], i1, i2, args);
  if (n >= 0) Db_putval_v(op, value, kernel_pnums[kp], args, n);
}

void Kernel_put(int kp, int i1, int i2, int32_t value) {
  Kernel_put_op(OP_PUTVAL, kp, i1, i2, value);
}

void Kernel_gl_put(int kp, int i1, int i2, int32_t value) {
  Kernel_put_op(OP_GL_PUTVAL, kp, i1, i2, value);
}

const kernel_db_access kernel_access = {Kernel_get, Kernel_put, Kernel_gl_put};

// ---- The clock task and the supervisor --------------------------------------

constexpr rtim::parms clock_parms = {
    .year = syst_current_year,
    .month = syst_current_month,
    .day = syst_current_day,
    .dow = syst_current_dow,
    .time = syst_current_time,
    .day_min = syst_current_day_min,
    .day_sec = syst_current_day_sec,
    .min_sec = syst_current_min_sec,
    .tot_sec = syst_current_tot_sec,
    .on_sec = syst_current_on_sec,
    .bit_day = syst_current_bit_day,
    .dst_enable = syst_dst_enable,
    .dst_active = syst_dst_active,
    .sf_month = syst_dst_sf_month,
    .sf_week = syst_dst_sf_week,
    .sf_day = syst_dst_sf_day,
    .sf_time = syst_dst_sf_time,
    .fb_month = syst_dst_fb_month,
    .fb_week = syst_dst_fb_week,
    .fb_day = syst_dst_fb_day,
    .fb_time = syst_dst_fb_time,
    .utc_offset = syst_utc_time_zone_offset,
    .hol_config = syst_hol_config,
    .hol_start_month = syst_hol_start_month,
    .hol_start_day = syst_hol_start_day,
    .hol_end_month = syst_hol_end_month,
    .hol_end_day = syst_hol_end_day,
    .hol_open = syst_hol_open_time,
    .hol_close = syst_hol_close_time,
    .bh_open = syst_building_hours_open,
    .bh_closed = syst_building_hours_closed,
    .stat_day = syst_stat_day,
    .io_status = syst_io_network_status,
    .connected_units = syst_num_of_connected_units,
    .sctn_groups = refr_num_of_sctn_groups,
    .num_ahu = hvac_num_of_ahu,
    .ahu_method = hvac_cntl_mthd,
    .digi_last_change = digi_last_change,
    .cal_last_change = cal_last_change,
    .ro_end_of_delay = mis_ro_end_of_delay,
    .ro_next_end_of_delay = mis_ro_next_end_of_delay,
    .generic_timestamp = octl_generic_timestamp,
    .digi_value = digi_current_value,
    .digi_rt_today = digi_stat_runtime_today,
    .digi_rt_yday = digi_stat_runtime_yesterday,
    .digi_cyc_today = digi_stat_cyc_today,
    .digi_cyc_yday = digi_stat_cyc_yesterday,
    .digi_total = digi_stat_total_runtime,
    .digi_maint = digi_stat_maint_mins,
    .anlg_value = anlg_current_value,
    .anlg_rt_today = anlg_stat_runtime_today,
    .anlg_rt_yday = anlg_stat_runtime_yesterday,
    .anlg_avg_today = anlg_stat_avg_today,
    .anlg_avg_yday = anlg_stat_avg_yesterday,
    .anlg_avgtime_today = anlg_stat_avgtime_today,
    .anlg_total = anlg_stat_total_runtime,
    .temp_cntl_vo = rfct_temp_cntl_vo,
    .algo_status = rfct_algo_status,
    .lite_state = {lite_powerlink_state, lite_cutler_state, lite_zone_status},
    .lite_rt_today = {lite_pstat_runtime_today, lite_cstat_runtime_today, lite_zstat_runtime_today},
    .lite_rt_yday = {lite_pstat_runtime_yesterday, lite_cstat_runtime_yesterday,
                     lite_zstat_runtime_yesterday},
    .lite_cyc_today = {lite_pstat_cyc_today, lite_cstat_cyc_today, lite_zstat_cyc_today},
    .lite_cyc_yday = {lite_pstat_cyc_yesterday, lite_cstat_cyc_yesterday, lite_zstat_cyc_yesterday},
    .lite_total = {lite_pstat_total_runtime, lite_cstat_total_runtime, lite_zstat_total_runtime},
    .lite_maint = {lite_pstat_maint_mins, lite_cstat_maint_mins, lite_zstat_maint_mins},
    .ntp = ethe_ntp,
    .date_fmt = syst_mmiunits_date,
    .time_fmt = syst_mmiunits_time,
};
// Db_check_lower_bindings copies the struct into a flat int32_t array, which needs a trivially
// copyable type whose size is a whole number of 4-byte entries.
static_assert(std::is_trivially_copyable_v<rtim::parms> && sizeof(rtim::parms) % 4 == 0);
// Derived from the struct size, so a parameter added to rtim::parms enters the binding check
// without a change here.
constexpr int CLOCK_PARM_COUNT = sizeof(rtim::parms) / 4;

// Argument list for n one-based indices; -1 when the row has another shape.
int Clock_args(int32_t pnum, int n, int i1, int i2, db_arg out[2]) {
  // Unlike the kernel path, the caller's index count must equal the parameter's dimension count
  // exactly. Types ordered after DT_S32 are refused, since values travel as int32_t.
  const parm_def* d = Db_parm_def(pnum);
  if (!d || d->ndims != n || d->dtype > DT_S32) return -1;
  if (n == 0) return 0;
  // A board-point parameter has one dimension but takes two arguments: the IDX_BPINDEX marker,
  // then the index. With i1 = 12 the list is {IDX_BPINDEX, 12} and the result is 2 although n is
  // 1, so callers must pass on the returned count and not their own n.
  if (d->index_mode == IM_BOARDPOINT) {
    if (n != 1) return -1;
    out[0] = db_arg(IDX_BPINDEX);
    out[1] = db_arg(i1);
    return 2;
  }
  out[0] = db_arg(i1);
  out[1] = db_arg(i2);
  return n;
}

// A refused shape reads as 0, the same as a stored 0; Clock_has lets a caller test the shape
// first.
int32_t Clock_get(int32_t pnum, int n, int i1, int i2) {
  db_arg a[2];
  const int k = Clock_args(pnum, n, i1, i2, a);
  return k < 0 ? 0 : Db_getval_v(pnum, a, k);
}

void Clock_put(int32_t pnum, int32_t value, int n, int i1, int i2, bool global) {
  db_arg a[2];
  const int k = Clock_args(pnum, n, i1, i2, a);
  if (k >= 0) Db_putval_v(global ? OP_GL_PUTVAL : OP_PUTVAL, value, pnum, a, k);
}

// Compares existence and dimension count only; the type limit is applied separately in Clock_args.
bool Clock_has(int32_t pnum, int n) {
  const parm_def* d = Db_parm_def(pnum);
  return d && d->ndims == n;
}

// Writes zero bytes straight into the image over all elements, without going through Db_putval_v.
// Ten elements of 4 bytes clear 40 bytes from the storage offset. The result is zero, whatever
// default the parameter has.
void Clock_clear_all(int32_t pnum) {
  const parm_def* d = Db_parm_def(pnum);
  if (d) std::memset(db_image + d->storage, 0, static_cast<size_t>(Db_parm_elems(*d)) * d->esize);
}

const rtim_db::access clock_access = {&clock_parms, Clock_get, Clock_put, Clock_has,
                                      Clock_clear_all};

// ---- The small utilities ----------------------------------------------------

constexpr int UCONN_UNUSED = 255;
// Answer of Auth_level for a connection number out of range, so such a connection is reported as
// logged out without a database read.
constexpr int AUTH_LOGGED_OUT = 7;

// Connection numbers are one-based: 0 is refused and DIM_UCONN itself is accepted.
bool Uconn_ok(int conn) { return conn >= 1 && conn <= DIM_UCONN; }

int Uconn_info(int conn) {
  return Uconn_ok(conn) ? Db_getval(syst_uconn_info, conn) : UCONN_UNUSED;
}

int Auth_level(int conn) {
  return Uconn_ok(conn) ? Db_getval(syst_auth_level, conn) : AUTH_LOGGED_OUT;
}

int32_t Uconn_val(int conn, int elem) {
  if (!Uconn_ok(conn) || elem < 1 || elem > DIM_UCONN) return 0;
  return Db_getval(syst_uconn_vals, conn, elem);
}

bool Unit_ident(unit_ident* out) {
  out->rl_QX = static_cast<uint16_t>(Db_getval(quik_rl_QX));
  out->new_db_time = Db_getval(quik_new_db_time);
  out->first_JX_time = Db_getval(quik_first_JX_time);
  // Database indices start at 1 and the output array at 0, hence k + 1.
  for (int k = 0; k < DIM_NEUID; ++k)
    out->neuron_id[k] = static_cast<uint8_t>(Db_getval(quik_QX_neuron_id, k + 1));
  return true;
}

}  // namespace

// Returns the number of unusable entries and logs each, going on after a failure so that one run
// reports them all. The logged position is one-based: a 0 in the second of two entries prints as
// parameter 2 of 2.
int Db_check_bindings(const char* user, const int32_t* pnums, int count, int max_dims) {
  int bad = 0;
  for (int k = 0; k < count; ++k) {
    // Zero and negative numbers count as unbound and never reach Db_parm_def.
    const parm_def* d = pnums[k] > 0 ? Db_parm_def(pnums[k]) : nullptr;
    if (d && d->ndims <= max_dims) continue;
    Pc_printf("ERROR: %s parameter %d of %d not bound (pnum %d)\n", user, k + 1, count,
              static_cast<int>(pnums[k]));
    ++bad;
  }
  return bad;
}

int Db_check_lower_bindings() {
  int32_t clock[CLOCK_PARM_COUNT];
  // Designated initialisers follow declaration order, so a logged clock position can be counted
  // off in clock_parms: .year is 1, .month is 2, and each element of a nested list such as
  // .lite_state counts as one.
  std::memcpy(clock, &clock_parms, sizeof clock);
  return Db_check_bindings("kernel", kernel_pnums, KP_COUNT, 2) +
         Db_check_bindings("clock", clock, CLOCK_PARM_COUNT, 3);
}

void Db_install_links() {
  // The count of bad bindings is not used: they are logged and installation continues. The kernel
  // limit of two dimensions matches what Kernel_args accepts.
  Db_check_lower_bindings();
  Kernel_db_install(&kernel_access);
  rtim_db::Install(&clock_access);
  // Only empty slots are filled, so a handler put in util_link beforehand stays in force. The
  // kernel and clock tables above are installed on every call.
  if (!util_link.uconn_info) util_link.uconn_info = Uconn_info;
  if (!util_link.auth_level) util_link.auth_level = Auth_level;
  if (!util_link.uconn_val) util_link.uconn_val = Uconn_val;
  if (!util_link.unit_ident) util_link.unit_ident = Unit_ident;
}
