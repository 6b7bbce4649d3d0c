// The field-node messages: the function code each node type's messages carry,
// the other codes the I/O network task (IOID) receives or sends, and the
// point body they share. The node message senders (devices), the control
// tasks, the console's node requests and the history task's node reads all
// speak them; each takes its numbers from here. The node type table
// (devices/octl_types.tbl) lists the same codes per type; a test holds the two
// together.
#pragma once
#include <cstdint>

// Function codes of the node types' own messages (the request carries the
// command in cmdret: CMD_WRITE, CMD_READ, CMD_WRITE_NOREPLY, CMD_COMMAND).
enum : uint16_t {
  FC_ZMX = 255,  // case controllers
  FC_RT = 254,   // rooftop unit controllers; also the screen task's point writes
  FC_DM = 847,   // case controllers of the second family
  FC_SV = 848,   // electronic case controllers
  FC_EM = 849,   // energy meters
  FC_HV = 850,   // variable-speed drives
  FC_LP = 851,   // lighting panels
  FC_CM = 852,   // compressor modules
  FC_CT = 870,   // HVAC unit controllers
  FC_DC = 872,   // defrost control units
  FC_CH = 875,   // lighting contactor panels
  FC_CR = 879,   // rooftop units on a vendor network
  FC_GN = 890,   // generic devices with a device description
};

// Other codes to and from the I/O network task.
enum : uint16_t {
  // Values shared over the field network (cmdret 4, to IOID): body byte 0 the
  // receiving node's index, then the record the sender broadcasts (the HVAC
  // group temperatures, the suction dew points).
  FC_NV_BROADCAST = 874,
  FC_IO_MODULE_COMMAND = 876,  // a command to an I/O module
  // IOID to the start-up supervisor: the network is up / was restarted.
  FC_NETWORK_UP = 860,
  FC_NETWORK_RESTARTED = 861,
  // Also the screen task's request of a rescan to the supervisor (body byte
  // 0: 1), which answers IOID with one of these.
  FC_NET_RESTART_ACK = 853,
  FC_NET_RESTART_NAK = 854,
  // A node answered with a program id this unit did not expect (to the screen
  // task, body: the two 8-byte ids); the screen task answers FC_PROGRAM_ID_ACCEPT
  // (no body, the request's transaction) when the user accepts it.
  FC_PROGRAM_ID_ACCEPT = 891,
  FC_PROGRAM_ID_MISMATCH = 893,
};

// A point body is a run of entries: the point id, then its value in the
// point's wire kind. An SV id takes two bytes; an RT id from RT_ID_ESCAPE on
// is sent as the escape byte followed by id - RT_ID_ESCAPE.
constexpr int RT_ID_ESCAPE = 254;
