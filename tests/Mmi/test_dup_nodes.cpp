// The list of nodes that share a network address.
#include "Database/engine/dim_sizes.h"
#include "Mmi/core/dup_nodes.h"

#include "slib/node_link.h"
#include "tests/Mmi/mmi_env.h"

namespace {

// Checks how nodes sharing a network address are found and how one such entry becomes a displayed
// row. Each test writes the node tables straight into the database with Node or Ip_device, lets
// Find_dup_node_addrs fill list and count, and passes the list on to Get_node_row where last
// message times matter. The finder both returns the count and stores it; count starts at -1, so a
// zero has to come from the call.
class Dup_nodes : public MmiTest {
 protected:
  static void Node(int i, int addr, int board) {
    Db_raw_put(ndb_addr, addr, i);
    Db_raw_put(ndb_board_type, board, i);
  }
  static void Ip_device(int i, int lon, const char* mac, int selected) {
    Db_raw_put(smgt_solvo_lon_address, lon, i);
    Db_raw_put(smgt_solvo_select_node, selected, i);
    Db_puts(mac, smgt_solvo_nonpnu_str, i, 3);
  }
  dup_node_entry list[DIM_OCTL];
  int count = -1;
};

TEST_F(Dup_nodes, ThreeNodesOnOneAddressAreListedOnceEachTheMappedOneActive) {
  Db_raw_put(ndb_no_nodes, 5);
  Db_raw_put(ndb_subnet, 3);
  Node(1, 40, 'E');
  Node(2, 41, 'E');
  Node(3, 40, 'E');
  Node(4, 7, 'C');
  Node(5, 40, 'E');
  // The first index is the subnet plus one, 3 + 1 = 4, and the stored 3 is a node index, so of
  // nodes 1, 3 and 5 only node 3 is active.
  Db_raw_put(ndb_node_to_idx, 3, 4, 40);  // the map of subnet 3, address 40
  EXPECT_EQ(Find_dup_node_addrs(list, &count), 3);
  EXPECT_EQ(count, 3);
  const int nodes[] = {1, 3, 5};
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(list[k].index, nodes[k]);
    EXPECT_EQ(list[k].subnet, 3);
    EXPECT_EQ(list[k].address, 40);
    EXPECT_EQ(list[k].active, nodes[k] == 3) << k;
    EXPECT_EQ(list[k].name[0], '\0');
  }
}

TEST_F(Dup_nodes, IpDevicesWithOneFieldBusAddressGiveTheirMacTexts) {
  Db_raw_put(smgt_rscn_tot_nodes, 3, 1);
  Ip_device(1, 300, "MAC text:1a:2b:3c", 0);
  Ip_device(2, 301, "MAC text:99:99:99", 0);
  Ip_device(3, 300, "MAC text:4d:5e:6f", 1);
  Db_raw_put(syst_rscn_last_sec, 1234);
  EXPECT_EQ(Find_dup_node_addrs(list, &count), 2);
  struct {
    const char* name;
    int active;
  } want[] = {{"1a:2b:3c", 0}, {"4d:5e:6f", 1}};
  for (int k = 0; k < 2; k++) {
    EXPECT_EQ(list[k].subnet, DUP_IP_SUBNET);
    EXPECT_EQ(list[k].board_type, DUP_IP_BOARD);
    // 300 does not fit in a byte, so the entry holds its low byte, 44.
    EXPECT_EQ(list[k].address, 300 & 0xFF);
    EXPECT_STREQ(list[k].name, want[k].name);
    EXPECT_EQ(list[k].active, want[k].active);
    node_row row;
    Get_node_row(list, k, &row);
    EXPECT_EQ(row.last_msg, 1234);
    EXPECT_STREQ(row.name, want[k].name);
  }
}

TEST_F(Dup_nodes, NoDuplicatesGiveAnEmptyList) {
  Db_raw_put(ndb_no_nodes, 3);
  Node(1, 10, 'E');
  Node(2, 11, 'E');
  Node(3, 12, 'C');
  Db_raw_put(smgt_rscn_tot_nodes, 2, 1);
  Ip_device(1, 5, "", 0);
  Ip_device(2, 6, "", 0);
  EXPECT_EQ(Find_dup_node_addrs(list, &count), 0);
  EXPECT_EQ(count, 0);
}

// A node's last message time is kept by its node type, which its board-type
// letter gives: a rooftop controller ('8'), a generic device ('I'); an
// override board ('7') has no node-type row and no time.
TEST_F(Dup_nodes, ARowsLastMessageTimeIsThatOfItsBoardsNodeType) {
  Db_raw_put(ndb_no_nodes, 2);
  Db_raw_put(ndb_subnet, 3);
  const struct {
    int board, type;
    int32_t last;
  } rows[] = {{'8', Pt_row(PT_RT), 5100}, {'I', Pt_row(PT_GN), 5200}, {'7', -1, 0}};
  for (const auto& r : rows) {
    Node(1, 20, r.board);
    Node(2, 20, r.board);
    // Pt_row counts from 0 and the database index from 1, hence the + 1. Times put for earlier
    // rows remain, so an override board that took one of those rows would show 5100 or 5200
    // instead of 0.
    if (r.type >= 0) Db_raw_put(dbsy_last_msg_time, r.last, r.type + 1, 20);
    ASSERT_EQ(Find_dup_node_addrs(list, &count), 2) << r.board;
    node_row row;
    Get_node_row(list, 0, &row);
    EXPECT_EQ(row.last_msg, r.last) << r.board;
  }
}

}  // namespace
