// Values of the gateway, interface-module, I/O-module and IP scan screens.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/network_rows.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gateway_rows.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Fills the shared field buffer for one screen field at a time, from the node database, the IP
// scan results and the I/O controllers' status. A value function first works out which entry its
// field means, from the field's o number and often the page, then reads the parameters of that
// entry and leaves a number or a text in fixed-width columns. Many list rows go through list_arg1,
// so that list must be filled before they are drawn. Get_gateways and Gateway_info serve several
// kinds of field and choose by the field's own parameter number.
constexpr uint8_t NO_STATUS = 0xFF;

// Callers count elements from 0 while the database counts from 1, hence the + 1. A negative
// element gives 0 without a read.
int32_t List_elem(int32_t pnum, int32_t e) { return e < 0 ? 0 : Db_getval(pnum, e + 1); }

// The selected I/O controller of the module screens.
int Selected_node() { return Db_getval(list_dim1); }

// The index must stay below 12, the size of the status record; the callers below pass 6, 7 and 8.
void Show_status_byte(int at) {
  uint8_t st[12];
  Read_rivo_status(Selected_node(), st);
  Set_fld_int(st[at], true);
}

}  // namespace

// One row per I/O controller: its number, the modules found and configured,
// then a mark per module.
void Rivo_IO_Status(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  // Pages count from 1, so the first page starts at list element 0.
  const int p = (screen_state.page_num - 1) * screen_state.flds_per_page + Fld_o();
  const int n = List_elem(list_arg1, p);
  uint8_t st[12];
  Read_rivo_status(n, st);
  const int found = Rivo_modules_found(n), conf = st[10];
  char t[96];
  int len = snprintf(t, sizeof t, "%3d  %3d/%-3d ", n, found, conf);
  // The first four status bytes form one mask, lowest byte first, so bit 0 belongs to the first
  // module.
  const uint32_t bits = static_cast<uint32_t>(st[0] | st[1] << 8 | st[2] << 16 | st[3] << 24);
  // The larger of found and configured sets the number of marks, so a configured module that was
  // not found still gets one. With 3 found, 5 configured and mask 0x07 the row shows three OK
  // marks and two Er marks.
  const int marks = std::min(std::max(found, conf), 16);
  // A mark takes three characters, a space and two letters. Stopping 4 short of the end leaves
  // room for one more mark and the terminator.
  for (int j = 0; j < marks && len < static_cast<int>(sizeof t) - 4; j++) {
    // A status byte 11 of NO_STATUS turns all marks of the row into "**", whatever the mask holds.
    const char* mark = st[11] == NO_STATUS ? "**" : Get_phrase(bits >> j & 1 ? FPH_OK : FPH_Er);
    len += snprintf(t + len, sizeof t - len, " %.2s", mark);
  }
  Set_fld_text(t);
}

void RivoCM_addr_cfg_ins(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const int n = Selected_node();
  uint8_t st[12];
  Read_rivo_status(n, st);
  // Shows the same three figures as the start of a Rivo_IO_Status row, but for the selected
  // controller instead of a listed one.
  Fld_printf("%3d   %d   %d ", n, Rivo_modules_found(n), st[10]);
}

void RivoCM_state(int) { Show_status_byte(6); }
void RivoCM_state_cmd(int) { Show_status_byte(7); }
void RivoCM_error(int) { Show_status_byte(8); }

void Rivo_Module_Info(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  char t[NET_ROW_SIZE + 24];
  Format_io_module_row(t, sizeof t, Selected_node(), Fld_o(), Db_getval(list_count));
  Set_fld_text(t);
}

namespace {

constexpr int32_t COUNT_MODULES = 999;  // the field parameter number that counts modules
// Part numbers are 8 characters long, the length Is_part compares, so a model id with more text
// after the number still matches.
constexpr const char* PART_OMBRA_200 = "Q71R0046";
constexpr const char* PART_OMBRA_100 = "Q71R0047";
constexpr int GATEWAYS = 4;

// The row of the gateway and node lists: always page index x per page + o.
int32_t Gw_row() { return Get_page_index() * screen_state.flds_per_page + Fld_o(); }
// The grids' enter functions list 0-based node-database rows (the rows a
// node's gateway number names); the node's parameters count from 1.
int32_t Row_node_row() { return List_elem(list_arg1, Gw_row()); }
int32_t Row_node() { return Row_node_row() + 1; }
// Gives 0 when no field is active, which sends the callers to their last branch.
int32_t Own_pnum() { return edit_state.global_v_fld ? edit_state.global_v_fld->pnum : 0; }

void Model_id(char* out, size_t size, int32_t n) {
  // The text is emptied first, so a node number outside the array yields an empty id, which
  // matches no part number.
  out[0] = '\0';
  if (n >= 1 && n <= Dim_bound(ndb_generic_model_id, 0)) Db_gets(out, ndb_generic_model_id, n);
  (void)size;
}
bool Is_part(const char* id, const char* part) { return std::strncmp(id, part, 8) == 0; }

// "12.34" of a 4-digit version text.
void Version_text(char* out, size_t size, int32_t n) {
  char v[8] = "";
  if (n >= 1 && n <= Dim_bound(ndb_generic_model_version, 0))
    Db_gets(v, ndb_generic_model_version, n);
  // "1234" becomes "12.34". A version of two characters or fewer has nothing after the dot, so
  // "12" becomes "12.".
  snprintf(out, size, "%.2s.%.2s", v, strlen(v) > 2 ? v + 2 : "");
}

// Addresses are stored as signed numbers. The cast keeps the bits, so an address whose first group
// is 128 or more is not treated as negative when it is shifted or formatted.
uint32_t Ip_of(int32_t v) { return static_cast<uint32_t>(v); }

}  // namespace

void Get_gateways(int) {
  int32_t count = 0;
  // Parameter number 999 counts the nodes whose model is one of the two Ombra parts; any other
  // number counts the gateway slots that hold an address.
  if (Own_pnum() == COUNT_MODULES) {
    const int32_t nodes = Db_getval(ndb_no_nodes);
    for (int32_t n = 1; n <= nodes; n++) {
      char id[16];
      Model_id(id, sizeof id, n);
      if (Is_part(id, PART_OMBRA_200) || Is_part(id, PART_OMBRA_100)) count++;
    }
  } else {
    for (int g = 1; g <= GATEWAYS; g++)
      if (Db_getval(rscn_ip_gw_addr, g) != 0) count++;
  }
  Set_fld_int(count, true);
}

// Subnet 9 counts the nodes of subnet 15 too.
void Get_node_subnet(int) {
  // The field's o is the subnet being counted. With nodes on subnets 3, 9 and 15, the field for 9
  // shows 2.
  const int o = Fld_o();
  const int32_t nodes = Db_getval(ndb_no_nodes);
  int32_t count = 0;
  // The node database keeps one subnet for all its nodes unless it holds one per node.
  const bool per_node = Dim_bound(ndb_subnet, 0) > 0;
  for (int32_t n = 1; n <= nodes; n++) {
    const int32_t s = per_node ? Db_getval(ndb_subnet, n) : Db_getval(ndb_subnet);
    if (s == o || (o == 9 && s == 15)) count++;
  }
  Set_fld_int(count, true);
}

void Gateway_info(int) {
  // n counts from 1 for reading node parameters, while gateway numbers are compared with the
  // 0-based row. A list element of 4 means node 5, whose modules are the nodes with gateway number
  // 4.
  const int32_t n = Row_node(), p = Own_pnum();
  if (p == COUNT_MODULES) {
    const int32_t nodes = Db_getval(ndb_no_nodes);
    int32_t count = 0;
    const bool per_node = Dim_bound(ndb_gateway, 0) > 0;
    for (int32_t i = 1; i <= nodes; i++)
      if ((per_node ? Db_getval(ndb_gateway, i) : Db_getval(ndb_gateway)) == Row_node_row())
        count++;
    Set_fld_int(count, true);
  } else if (p == dbsy_node_status) {
    // The status is indexed by the node's address, not by its position in the node database.
    Set_fld_int(Db_getval(dbsy_node_status, 17, Db_getval(ndb_addr, n)), true);
  } else if (p == rscn_ip_gw_bus_quality) {
    // A gateway slot without an address (0) is no match for a node without one.
    int32_t q = 0;
    // The gateway slot is found by comparing IP addresses, as the slots have their own order.
    // Without a match the quality stays 0.
    const int32_t ip = Db_getval(ndb_ip_addr, n);
    for (int g = 1; g <= GATEWAYS && ip != 0; g++)
      if (Db_getval(rscn_ip_gw_addr, g) == ip) {
        q = Db_getval(rscn_ip_gw_bus_quality, g);
        break;
      }
    Set_fld_int(q, true);
  } else {
    char id[16], ver[8];
    Model_id(id, sizeof id, n);
    Version_text(ver, sizeof ver, n);
    const char* model = Is_part(id, PART_OMBRA_100)   ? Get_phrase(FPH_OMBRA_100)
                        : Is_part(id, PART_OMBRA_200) ? Get_phrase(FPH_OMBRA_200)
                                                      : "???";
    // A suffix of 0 adds no character. Version "12.34" with suffix "b" gives "12.34b", which
    // exactly fills the six-character column.
    const char suffix = static_cast<char>(Db_getval(rscn_ip_gw_sw_suffix));
    edit_state.fld_val_buf.kind = KIND_TEXT;
    Fld_printf("%3d %-6.6s %-6.6s", Db_getval(ndb_addr, n), model,
               (std::string(ver) + (suffix ? std::string(1, suffix) : std::string())).c_str());
  }
}

void PI_Deivce_info(int) {
  const int32_t n = Row_node();
  char id[16];
  Model_id(id, sizeof id, n);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%3d %-8.8s", Db_getval(ndb_addr, n), id);
}

namespace {
int32_t Udp(int i) {
  // These counters are indexed by node address, so the list row is first turned into a node and
  // then into its address. An address outside the array reads as 0.
  const int32_t a = Db_getval(ndb_addr, Row_node());
  return a >= 1 && a <= Dim_bound(rscn_ip_udp_lost, 0) ? Db_getval(rscn_ip_udp_lost, a, i) : 0;
}
}  // namespace

void PI_Deivce_info_send(int) { Set_fld_int(Udp(1), false); }
void PI_Deivce_info_rec(int) { Set_fld_int(Udp(2), false); }
// The difference of the two counters: 120 and 117 give 3.
void PI_Deivce_info_lost(int) { Set_fld_int(Udp(1) - Udp(2), false); }

// The model's description name: the device list's entry for the node's model
// and version (the loaded description first), else the interface modules'
// own names.
void Generic_IO_info(int) {
  const int32_t n = Row_node();
  char id[16], ver[8], raw[8] = "";
  Model_id(id, sizeof id, n);
  Version_text(ver, sizeof ver, n);
  if (n >= 1 && n <= Dim_bound(ndb_generic_model_version, 0))
    Db_gets(raw, ndb_generic_model_version, n);
  // The key is the model id, an underscore and the raw version without its dot, for example
  // "Q71R0046_1234". That is 8 + 1 + 4 = 13 characters, the length compared in the search below.
  char key[24];
  snprintf(key, sizeof key, "%s_%s", id, raw);
  const int32_t addr = Db_getval(ndb_addr, n);
  char want[24] = "";
  bp_addr a{};
  // A node that has a board point may also have a description file. The point's index gives the
  // file slot and the slot gives the device name to prefer; at any failed step want stays empty.
  if (Db_bp_from_node(&a, PT_GN, addr) && a.bpidx) {
    const int32_t slot = a.bpidx <= Dim_bound(octl_generic_file_idx, 0)
                             ? Db_getval(octl_generic_file_idx, a.bpidx)
                             : 0;
    if (slot >= 1 && slot <= Dim_bound(octl_generic_device_name, 0))
      Db_gets(want, octl_generic_device_name, slot);
  }
  const int32_t entries = Db_getval(octl_generic_devlist_num);
  char name[24] = "";
  // Pass 0 accepts an entry only if both key and preferred name match; pass 1 takes the first
  // entry with the right key. With no preferred name the search starts at pass 1.
  for (int pass = want[0] ? 0 : 1; pass < 2 && !name[0]; pass++) {
    for (int32_t e = 1; e <= entries && e <= Dim_bound(octl_generic_devlist_id, 0); e++) {
      char did[24] = "", dname[24] = "";
      Db_gets(did, octl_generic_devlist_id, e);
      if (std::strncmp(did, key, 13) != 0) continue;
      Db_gets(dname, octl_generic_devlist_name, e);
      if (pass == 0 && std::strcmp(dname, want) != 0) continue;
      snprintf(name, sizeof name, "%s", dname);
      break;
    }
  }
  // Reached when the device list has no usable name for this model and version.
  if (!name[0]) {
    const char* fallback = Is_part(id, PART_OMBRA_200)   ? "Ombra 200"
                           : Is_part(id, PART_OMBRA_100) ? "Ombra 100"
                                                         : Get_phrase(FPH_Uncfg);
    snprintf(name, sizeof name, "%s", fallback);
  }
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%3d  %-8.8s  %-16.16s  %-5.5s", addr, id, name, ver);
}

void Get_unknown_node_id(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("");
  const int o = Fld_o();
  if (o == 0) return;
  // r counts from 1 across pages: with 10 fields per page, page index 1 and o of 3 it is 13, which
  // is list element 12. If the screen sets no fields per page, o alone is the row.
  const int32_t r =
      screen_state.flds_per_page ? o + Get_page_index() * screen_state.flds_per_page : o;
  if (r > Db_getval(list_count)) return;
  const int32_t n = List_elem(list_arg1, r - 1);
  // An empty list element reads as 0 and leaves the field blank.
  if (n < 1 || n > Dim_bound(ndb_id_string, 0)) return;
  uint8_t b[8] = {};
  Db_geta(b, ndb_id_string, n);
  Fld_printf("0x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x%2.2x hex", b[0], b[1], b[2], b[3], b[4], b[5],
             b[6], b[7]);
}

namespace {
// A row on screen is not itself the database index; the three functions below all translate it
// here so that their columns describe the same gateway.
int32_t Gw_entry() { return Gw_row_module(Fld_o()); }
}  // namespace

void Get_ombra200_ip_addr(int) {
  char t[16];
  Format_ipv4(Ip_of(Db_getval(rscn_ip_gw_ndb_ip_addr, Gw_entry())), t, sizeof t);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}
void Get_ombra200_model(int) {
  char t[24] = "";
  Db_gets(t, rscn_ip_gw_model_id, Gw_entry());
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}
void Get_ombra200_lon_addr(int) { Set_fld_int(Db_getval(rscn_ip_gw_ndb_addr, Gw_entry()), true); }

void Get_rscn_Ombra200_chan_select(int) { Set_fld_text(Gw_row_chosen(Fld_o()) ? "X" : " "); }
void Get_rscn_chan_select(int) {
  // Channels are indexed by o alone, with no page offset, unlike the node marks below.
  Set_fld_text(Db_getval(rscn_channel_select, Fld_o()) ? "X" : " ");
}
void Get_rscn_node_select(int) {
  Set_fld_text(Db_getval(smgt_solvo_select_node, Gw_row()) ? "X" : " ");
}

void Get_rscn_node_ipaddr(int) {
  const int32_t r = Gw_row();
  const uint32_t ip = Ip_of(Db_getval(smgt_solvo_detected_ip, r, 1));
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (ip == 0) {
    Set_fld_text(Get_phrase(FPH_Not_found));
    return;
  }
  char t[24];
  Format_ipv4(ip, t, sizeof t);
  // A selected node with an address in element 1 but 0 in element 2 is marked " (?)". The longest
  // address is 15 characters, so the mark fits in the 24 bytes.
  if (Db_getval(smgt_solvo_select_node, r) && Db_getval(smgt_solvo_detected_ip, r, 2) == 0)
    snprintf(t + strlen(t), sizeof t - strlen(t), " (?)");
  Set_fld_text(t);
}

// The IP scan's progress: installing, scanning gateways, a device found, or
// the gateway being asked.
void Get_ip_address(int) {
  const uint32_t c = Ip_of(Db_getval(rscn_ip_current));
  // One number packs three progress values, a byte each, and the tests below set their priority:
  // installing, then scanning, then gateway. So 0x000503 reads "Found device 5", although its
  // gateway byte is 3.
  const uint32_t inst = c >> 16 & 0xFF, scan = c >> 8 & 0xFF, gw = c & 0xFF;
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (inst) Fld_printf("Installing %u", inst);
  else if (scan == 0xFF) Set_fld_text("Gateway Scanning");
  else if (scan == 0xFE) Set_fld_text("");
  else if (scan) Fld_printf("Found device %u", scan);
  else if (gw) Fld_printf("Gateway %u", gw);
  else Set_fld_text("");
}

// The field's text parameter, edited as four groups of an IP address.
void Get_editable_ip_address(int) {
  // The read must come first because it sets the buffer's kind, which the next line replaces.
  Get_mmi_fld(0);
  edit_state.fld_val_buf.kind = 1;
  edit_state.fld_val_buf.edit_hook = Ip_addr_edit_hook;
}
