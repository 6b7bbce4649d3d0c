// Building the duplicate-address list and reading its rows.
#include "Mmi/core/dup_nodes.h"

#include <algorithm>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "devices/board_types.h"

namespace {

// Collects entries that share an address into one caller-owned list, first database nodes and then
// IP devices, by comparing every pair. The add functions refuse rows beyond DIM_OCTL, so a list
// filled by nodes has no room left for IP devices. Rows are stored with last_msg 0; Get_node_row
// looks the time up when a row is read, choosing the source by board type and name.
constexpr int MAX_IP_DEVICES = 250, MAC_TEXT_DEVICES = 10, MAC_FROM = 9;

// The node database keeps one subnet for all its nodes.
int Node_subnet(int) { return Db_getval(ndb_subnet); }

void Ip_mac_text(int device, char* out, size_t size) {
  out[0] = '\0';
  if (device > MAC_TEXT_DEVICES) return;
  char text[40] = "";
  Db_gets(text, smgt_solvo_nonpnu_str, device, 3);
  // Text of nine characters or fewer has nothing after the prefix and leaves out empty; longer
  // text is cut to fit the caller's buffer.
  if (std::strlen(text) > MAC_FROM) {
    const size_t n = std::min(std::strlen(text + MAC_FROM), size - 1);
    std::memcpy(out, text + MAC_FROM, n);
    out[n] = '\0';
  }
}

}  // namespace

void Add_dup_node(dup_node_entry* list, int* count, int node) {
  // A node can turn up in several pairs, as when three share an address, but is listed once. IP
  // rows are passed over because their index is not a node index.
  for (int k = 0; k < *count; k++)
    if (list[k].subnet != DUP_IP_SUBNET && list[k].index == node) return;
  if (*count >= DIM_OCTL) return;
  dup_node_entry& e = list[(*count)++];
  const int subnet = Node_subnet(node), addr = Db_getval(ndb_addr, node);
  e.subnet = static_cast<uint8_t>(subnet);
  e.address = static_cast<uint8_t>(addr);
  e.index = static_cast<uint8_t>(node);
  e.board_type = static_cast<uint8_t>(Db_getval(ndb_board_type, node));
  // Active means the address table points back to this node; of nodes sharing one address, just
  // one can match.
  e.active = Db_getval(ndb_node_to_idx, subnet + 1, addr) == node;
  e.last_msg = 0;
  e.name[0] = '\0';
}

void Add_dup_ip_node(dup_node_entry* list, int* count, int detection, int address, const char* mac,
                     int selected) {
  if (*count >= DIM_OCTL) return;
  dup_node_entry& e = list[*count];
  e.subnet = DUP_IP_SUBNET;
  e.address = static_cast<uint8_t>(address & 0xFF);
  // Uses the count before it grows: device 3 added as the fifth row gets 3 + 4 = 7.
  e.index = static_cast<uint8_t>(detection + *count);
  e.board_type = DUP_IP_BOARD;
  e.active = selected ? 1 : 0;
  e.last_msg = 0;
  std::strncpy(e.name, mac ? mac : "", sizeof e.name - 1);
  e.name[sizeof e.name - 1] = '\0';
  (*count)++;
}

void Find_dup_ip_nodes(dup_node_entry* list, int* count) {
  int n = Db_getval(smgt_rscn_tot_nodes, 1);
  // The arrays below have one slot more than this limit because devices are numbered from 1.
  if (n > MAX_IP_DEVICES) n = MAX_IP_DEVICES;
  int32_t addr[MAX_IP_DEVICES + 1];
  bool listed[MAX_IP_DEVICES + 1] = {};
  for (int i = 1; i <= n; i++) addr[i] = Db_getval(smgt_solvo_lon_address, i);
  auto add = [&](int i) {
    if (listed[i]) return;
    listed[i] = true;
    char mac[12];
    Ip_mac_text(i, mac, sizeof mac);
    Add_dup_ip_node(list, count, i, addr[i], mac, Db_getval(smgt_solvo_select_node, i));
  };
  for (int i = 1; i <= n; i++) {
    for (int j = i + 1; j <= n; j++) {
      if (addr[i] < 0 || addr[i] != addr[j]) continue;
      add(i);
      add(j);
      // With devices 1, 2 and 3 on one address, the pass for 1 lists all three, and the -1 makes
      // the passes for 2 and 3 skip.
      addr[j] = -1;  // paired once
    }
  }
}

int Find_dup_node_addrs(dup_node_entry* list, int* count) {
  *count = 0;
  // Touches all DIM_OCTL rows, so the caller's array must be that long whatever the result.
  for (int k = 0; k < DIM_OCTL; k++) list[k].name[0] = '\0';
  const int n = Db_getval(ndb_no_nodes);
  for (int i = 1; i <= n; i++) {
    for (int j = i + 1; j <= n; j++) {
      if (Node_subnet(i) != Node_subnet(j) || Db_getval(ndb_addr, i) != Db_getval(ndb_addr, j))
        continue;
      Add_dup_node(list, count, i);
      Add_dup_node(list, count, j);
    }
  }
  Find_dup_ip_nodes(list, count);
  return *count;
}

void Get_node_row(const dup_node_entry* list, int n, node_row* row) {
  if (n < 0 || n >= DIM_OCTL) {
    *row = node_row{};
    return;
  }
  const dup_node_entry& e = list[n];
  *row = node_row{};
  row->subnet = e.subnet;
  row->address = e.address;
  row->index = e.index;
  row->board_type = e.board_type;
  row->active = e.active;
  if (e.board_type == 'C') {
    row->last_msg = Db_getval(dbsy_last_msg_time_rco, e.address, 2);
  } else if (e.board_type == 'H') {
    row->last_msg = 0;
  } else if (e.name[0]) {
    row->last_msg = Db_getval(syst_rscn_last_sec);
    std::memcpy(row->name, e.name, sizeof row->name);
  } else {
    // IP devices without MAC text come here too; a negative type gives time 0.
    const int type = Node_type_of_board(e.board_type);
    row->last_msg = type >= 0 ? Db_getval(dbsy_last_msg_time, type + 1, e.address) : 0;
  }
}
