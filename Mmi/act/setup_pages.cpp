// Screen-enter functions of the lighting zone lists and panel breakers, the
// pages of phone numbers, network addresses and the printer, and the cursor
// of the configuration menus.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "slib/node_link.h"

namespace {

constexpr int ZONES_PER_PAGE = 10, ZONE_ROWS_PER_PAGE = 16, BREAKERS_PER_PAGE = 14;
constexpr int PANEL_CHANNELS = 42, BREAKER_PAGES = 3;
constexpr int PHONE_PAGES = 3, ADDRESS_PAGES = 4, FIRST_ADDRESS_ENTRY = 4, PRINTER_ENTRY = 8;

enum : uint8_t {
  ROW_RELAY = 1,
  ROW_DIMMER = 3,
  ROW_PANEL = 7,
  ROW_PANEL_CONTROLLER = 14,
  ROW_ZONE = 255,
};

void Last_page_at(int pages) {
  if (screen_state.page_num >= pages) edit_state.scr_hdr.next_page = 0;
}

// The communication status of the node that serves a mapped board point:
// the remote I/O controller's board, or the node of the point's type.
int32_t Point_node_status(const bp_addr& a) {
  if (a.kind == BPK_RCO) return Db_getval(dbsy_node_status_rco, a.node, a.board);
  return Db_getval(dbsy_node_status, Pt_row(a.ptype) + 1, a.node);
}

template <class... A>
int32_t Mapped_node_status(int32_t map, A... ix) {
  bp_addr a{};
  if (Db_getbpaddr(&a, map, ix...) != DB_AOK || a.bpidx == 0) return 0;
  return Point_node_status(a);
}

struct zone_rows {
  int32_t n = 0;
  bool cut = false;
  void Add(uint8_t kind, int32_t zone, int32_t unit, int32_t point, int32_t status) {
    if (n >= DIM_CLIST) {
      cut = true;
      return;
    }
    ++n;  // element n - 1 of the list is database index n
    Gl_putval(kind, list_nodetype, n);
    Gl_putval(zone, list_arg1, n);
    Gl_putval(unit, list_arg2, n);
    Gl_putval(point, list_arg3, n);
    Gl_putval(status, list_level, n);
  }
};

// Channels of panel k assigned to zone z in bits 3..7 of their zone byte.
template <class Status>
void Add_channels(zone_rows& rows, uint8_t kind, int32_t z, int32_t panels, int32_t zone_parm,
                  Status status) {
  for (int32_t k = 1; k <= panels; ++k) {
    const int32_t s = status(k);
    for (int32_t c = 1; c <= PANEL_CHANNELS; ++c)
      if (((Db_getval(zone_parm, k, c) >> 3) & 0x1F) == z) rows.Add(kind, z, k, c, s);
  }
}

}  // namespace

void Init_lite_zone_screen(int) {
  screen_state.page_offset = 0;
  screen_state.flds_per_page = ZONES_PER_PAGE;
  List_ends_on_page(Db_getval(lite_num_of_zones));
}

void Init_lite_zone_list_screen(int) {
  screen_state.page_offset = 0;
  screen_state.flds_per_page = ZONE_ROWS_PER_PAGE;
  zone_rows rows;
  const int32_t zones = Db_getval(lite_num_of_zones);
  for (int32_t z = 1; z <= zones; ++z) {
    rows.Add(ROW_ZONE, z, 0, 0, 0);
    if (Db_getval(lite_dimmer_enable, z))
      rows.Add(ROW_DIMMER, z, 0, Db_getval(lite_dimmer, z), Mapped_node_status(lite_dimmer, z));
    switch (Db_getval(lite_zone_type, z)) {
      case 0:
        Add_channels(rows, ROW_PANEL, z, Db_getval(lite_num_of_panels), lite_powerlink_zone,
                     [](int32_t k) {
                       if (Db_getval(lite_powerlink_type))
                         return Db_getval(dbsy_node_status, Pt_row(PT_LP) + 1, k);
                       return Mapped_node_status(lite_panel_addr, k);
                     });
        break;
      case 1: {
        const int32_t relays = Db_getval(lite_num_of_relays, z);
        for (int32_t r = 1; r <= relays; ++r)
          rows.Add(ROW_RELAY, z, r, Db_getval(lite_zone_relays, z, r),
                   Mapped_node_status(lite_zone_relays, z, r));
        break;
      }
      case 2:
        Add_channels(rows, ROW_PANEL_CONTROLLER, z, Db_getval(lite_num_of_cutlers),
                     lite_cutler_zone,
                     [](int32_t k) { return Mapped_node_status(lite_ch_addr, k); });
        break;
      default: break;
    }
  }
  if (rows.cut) Log_list_cut("lighting zone list", DIM_CLIST);
  Gl_putval(rows.n, list_count);
  List_ends_on_page(rows.n);
}

void Init_light_panel_breakers(int) {
  screen_state.mmi_cells[1] = edit_state.cur_dim[DK_LP];
  screen_state.flds_per_page = BREAKERS_PER_PAGE;
  Last_page_at(BREAKER_PAGES);
}

void Setup_phones(int) {
  edit_state.cur_dim[DK_PN] = screen_state.page_num;
  Last_page_at(PHONE_PAGES);
}

void Setup_IP_address(int) {
  edit_state.cur_dim[DK_PN] = screen_state.page_num + FIRST_ADDRESS_ENTRY - 1;
  Last_page_at(ADDRESS_PAGES);
}

void Setup_printer(int) { edit_state.cur_dim[DK_PN] = PRINTER_ENTRY; }

// A menu reached on the way to another screen starts on the line that leads
// there.
void Set_cursor_via_pending_screen(int) {
  const int target = screen_state.pending_screen_moi;
  if (!target) return;
  screen_state.pending_screen_moi = 0;
  const int n = edit_state.n_v;
  for (int i = 0; i < n; ++i)
    if (edit_state.v_flds[i].enter == target) {
      edit_state.pending_location = static_cast<uint8_t>(i);
      Set_location(i);
      return;
    }
}
