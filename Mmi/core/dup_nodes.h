// The list of field nodes that share a network address: nodes of the node
// database on one subnet and address, and IP devices reporting one field-bus
// address.
#pragma once
#include <cstdint>

struct dup_node_entry {
  uint8_t subnet;  // 18 for an IP device
  uint8_t address;
  uint8_t index;       // node index; IP device: detection index + the count when added
  uint8_t board_type;  // a letter code; 62 for an IP device
  uint8_t active;
  uint8_t spare[3];
  int32_t last_msg;
  char name[12];  // IP device: its MAC text from the tenth character; empty for nodes
};
using node_row = dup_node_entry;

constexpr uint8_t DUP_IP_SUBNET = 18, DUP_IP_BOARD = 62;

int Find_dup_node_addrs(dup_node_entry* list, int* count);
void Add_dup_node(dup_node_entry* list, int* count, int node);
void Find_dup_ip_nodes(dup_node_entry* list, int* count);
void Add_dup_ip_node(dup_node_entry* list, int* count, int detection, int address, const char* mac,
                     int selected);
void Get_node_row(const dup_node_entry* list, int n, node_row* row);
