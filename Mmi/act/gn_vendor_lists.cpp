// Status and settings pages of the rooftop units of outside makers,
// connected as generic devices of an air handler: each page is a fixed
// selection of the device description's parameters, as data; the status
// pages re-read their values from the device.
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/shared/gn_desc.h"

namespace {

// Fills the shared generic parameter list with the parameters a rooftop unit's page shows. Each
// Init function hands a constant page table and its own read cycle to Run_page, which sets the
// paging and device context, writes the list through Fill and, for status pages, has the listed
// parameters read from the device when the cycle says a read is due. The Carrier settings page is
// the exception: it selects its parameters from the loaded device description. The order matters,
// because the read takes its parameters back from the list just written.
constexpr uint16_t DYN = 0x8000;  // the position also shows the parameter's value list
// The longest table, lennox_status, uses all 28 positions; a longer one needs this raised.
constexpr int MAX_POSITIONS = 28;
// Caps one read request; valid parameters beyond the thirtieth are not requested.
constexpr int MAX_READ = 30;

struct vendor_page {
  uint8_t count;  // stored in the list's count
  bool paging;    // page settings 0, 1, per
  uint8_t per;    // fields per page
  bool read;      // a status page: the values are re-read
  uint8_t n;      // positions
  uint16_t pos[MAX_POSITIONS];
};

// Sets the top bit beside the parameter number: D(45) is 0x802D, and Fill recovers 45 by masking
// the bit off.
constexpr uint16_t D(int p) { return static_cast<uint16_t>(p | DYN); }

constexpr vendor_page munter_status{
    28, true, 1, true, 27, {4,  5,  6,  7,  10, 11, 27, 28, 37, 38, 39, 40, 41, 42,
                            43, 44, 45, 46, 47, 48, 29, 30, 31, 32, 33, 34, 35}};
constexpr vendor_page munter_settings{
    20,    true, 1,
    false, 19,   {29, 14, 18, 24, 16, 17, 20, 21, 22, 23, 25, 26, 51, 52, 53, 19, 15, 36, 50}};
constexpr vendor_page lennox_settings{
    22, true, 1, false, 21, {D(1), 2,  D(85), 6,     7,     8,     D(10), 11,    12,    13,   58,
                             59,   62, 63,    D(75), D(66), D(70), D(71), D(72), D(73), D(74)}};
constexpr vendor_page lennox_econ{10,    true, 1,
                                  false, 9,    {D(76), D(77), 78, 79, D(80), 81, 82, 83, 84}};
constexpr vendor_page lennox_status{
    29, true, 1, true, 28, {D(14), 15,    16, D(17), 18, 19, D(20), 21,   22, 23,
                            24,    25,    26, D(27), 28, 29, 42,    43,   44, 45,
                            46,    D(47), 48, 50,    49, 51, D(85), D(76)}};
constexpr vendor_page lennox_status2{12,   true, 1,
                                     true, 11,   {30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}};
constexpr vendor_page carrier_status{
    25, true, 1, true, 25, {12,    13,    24,    25,    19, 20,    48,    49,    44,
                            21,    26,    42,    43,    50, 41,    D(45), D(17), D(47),
                            D(52), D(70), D(61), D(62), 18, D(68), D(81)}};
// With paging off, the page settings stay as the earlier screen left them.
constexpr vendor_page carrier_status2{
    25, false, 0, true, 25, {D(72), D(73), D(74), 29,    30,    31,    32,    33,    34,
                             35,    36,    37,    38,    39,    40,    D(69), D(65), D(66),
                             D(53), D(54), D(55), D(56), D(57), D(58), D(59)}};
constexpr vendor_page carrier_status3{18,
                                      false,
                                      0,
                                      true,
                                      18,
                                      {22, 23, D(60), 14, 15, 16, D(77), D(75), D(76), D(78), D(79),
                                       27, 28, D(63), D(64), 51, D(67), 14}};

int32_t& Ctx(int kind) { return edit_state.cur_dim[kind]; }

// Returns to the first page as well as setting the page size, so every run of a paging page starts
// at the top.
void Page_settings(int per) {
  screen_state.page_offset = 0;
  screen_state.page_num = 1;
  screen_state.flds_per_page = per;
}

void Read_values(int node) {
  int params[MAX_READ], n = 0;
  const int count = Db_getval(octl_generic_num_param_list, 1);
  for (int i = 1; i <= count && n < MAX_READ; i++) {
    // The list is read back from the database, so Fill must have run first. Numbers outside
    // 1..DEV_PARMS are skipped and take no place in the request.
    const int p = Db_getval(octl_generic_param_list, i);
    if (p >= 1 && p <= DEV_PARMS) params[n++] = p;
  }
  Gn_read_params(params, n, node);
}

void Fill(const vendor_page& page, int s) {
  for (int k = 1; k <= page.n; k++) {
    const uint16_t v = page.pos[k - 1];
    const int p = v & ~DYN;
    Gl_putval(p, octl_generic_param_list, k);
    if (v & DYN) {
      // The file cell is 1-based like DK_DFILE, hence s + 1, while Gn_list_number takes the
      // 0-based slot and parameter. Only flagged positions get these two cells.
      Gl_putval(s + 1, octl_generic_drop_list_file, k);
      Gl_putval(Gn_list_number(s, p - 1), octl_generic_drop_list_idx, k);
    }
  }
  // The stored count comes from the table and is independent of the number of positions written.
  Gl_putval(page.count, octl_generic_num_param_list, 1);
}

void Run_page(const vendor_page& page, gn_read_cycle& c) {
  if (page.paging) Page_settings(page.per);
  const int n = Gn_node_ctx(hvgn_addr);
  Ctx(DK_OCTL) = n;
  const int s = static_cast<int>(Ctx(DK_DFILE)) - 1;
  if (!page.read) {
    // This test applies to settings pages only; a status page writes its list even when there is
    // no node.
    if (!n) return;  // no device: the list stays as it was
    Fill(page, s);
    c.Finish();
    return;
  }
  Fill(page, s);
  // The list is rewritten on every run, but the device is asked only when the cycle is due.
  if (c.Due()) Read_values(n);
  c.Finish();
}

// The cycles live at file scope because their state must last between calls, and each page has its
// own so that one page's reads do not set the pace of another.
gn_read_cycle munter_status_c, munter_settings_c, lennox_settings_c, lennox_econ_c, lennox_status_c,
    lennox_status2_c, carrier_status_c, carrier_status2_c, carrier_status3_c, carrier_settings_c;

}  // namespace

void Init_munter_hvac_list(int) { Run_page(munter_status, munter_status_c); }
void Init_munter_hvac_setting_list(int) { Run_page(munter_settings, munter_settings_c); }
void Init_lennox_hvac_setting_list(int) { Run_page(lennox_settings, lennox_settings_c); }
void Init_lennox_econ_setting_list(int) { Run_page(lennox_econ, lennox_econ_c); }
void Init_lennox_hvac_list(int) { Run_page(lennox_status, lennox_status_c); }
void Init_lennox_hvac_list_pg2(int) { Run_page(lennox_status2, lennox_status2_c); }
void Init_carrier_hvac_list(int) { Run_page(carrier_status, carrier_status_c); }
void Init_carrier_hvac_list_p2(int) { Run_page(carrier_status2, carrier_status2_c); }
void Init_carrier_hvac_list_p3(int) { Run_page(carrier_status3, carrier_status3_c); }

void Init_carrier_hvac_setting_list(int) {
  Page_settings(12);
  screen_state.ask_upload = 0;
  const int n = Gn_node_ctx(hvgn_addr);
  Ctx(DK_OCTL) = n;
  // Without a device the function leaves before touching the list or its count.
  if (!n) return;
  const int s = static_cast<int>(Ctx(DK_DFILE)) - 1;
  const device_desc_slot* d = Gn_desc(s);
  int k = 0;
  // Builds the list in parameter order. A missing description ends the loop at once and stores a
  // count of 0; otherwise it stops after 120 entries.
  for (int p = 1; d && p <= DEV_PARMS && k < 120; p++) {
    const uint8_t f =
        Db_getval(octl_gn_user_enable) ? d->work_param_hidden[p - 1] : d->param_hidden[p - 1];
    const char a = d->param_access[p - 1];
    // A parameter is listed only if bit 0 of its hidden flags is clear, its access is W or L, and
    // its group is 1. The hidden flags come from the working copy while octl_gn_user_enable is
    // set.
    if ((f & 1) || (a != 'W' && a != 'L') || d->param_group[p - 1] != 1) continue;
    Gl_putval(p, octl_generic_param_list, ++k);
    // List number 0 means the parameter has no value list, so no drop-list cells are written for
    // it.
    if (const int l = Gn_list_number(s, p - 1)) {
      Gl_putval(s + 1, octl_generic_drop_list_file, k);
      Gl_putval(l, octl_generic_drop_list_idx, k);
    }
  }
  Gl_putval(k, octl_generic_num_param_list, 1);
  carrier_settings_c.Finish();
}
