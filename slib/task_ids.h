// The ids of the tasks that receive messages (200..237), as the router and
// the task table know them (task id = row + TASK_ID_BASE). Every folder that
// sends to a task, or answers as one, takes its id from here.
//
// Scoped, so a task is addressed by its name and never by a bare number; the
// names are brought in as DBIF_TASK_ID ... An id that travels as a byte (the
// low byte of a message's sender or receiver, a statistics row, a stored
// byte) is converted there, with Task_byte and Task_of_byte, or with
// Task_addr for a whole address.
#pragma once
#include <cstdint>

enum class task_id : uint8_t {
  DBIF_TASK_ID = 200,   // database interface
  MMIT_TASK_ID = 201,   // screen task
  KEYB_TASK_ID = 202,   // keyboard (not built: its messages are counted and freed)
  LITE_TASK_ID = 203,   // lighting
  HVAC_TASK_ID = 204,   // HVAC control
  REFR_TASK_ID = 205,   // refrigeration control
  HIST_TASK_ID = 206,   // history
  RTIM_TASK_ID = 207,   // clock
  SMON_TASK_ID = 208,   // start-up supervisor
  ALARM_TASK_ID = 209,  // alarms
  R232_TASK_ID = 210,   // serial task: the printer line
  R485_TASK_ID = 211,   // RS-485 link to the other units
  MODM_TASK_ID = 212,   // modem task: phone and network calls
  IOID_TASK_ID = 213,   // I/O network
  OFFL_TASK_ID = 214,   // off-line history
  BOOL_TASK_ID = 215,   // calculated points
  DEML_TASK_ID = 216,   // demand limiting
  TEST_TASK_ID = 217,   // test task; also the sender of unknown origin
  ETHR_TASK_ID = 218,   // Ethernet link
  ETHL_TASK_ID = 219,   // RS-485 traffic carried over Ethernet
  SMGS_TASK_ID = 231,   // system-management send task
  MBMG_TASK_ID = 233,   // Modbus manager
  FTPC_TASK_ID = 235,   // file-transfer client
  RFMG_TASK_ID = 236,   // radio manager
};
using enum task_id;

// The bytes that name a task of this program: 200..237.
constexpr int FIRST_TASK_ID = 200;
constexpr int LAST_TASK_ID = 237;

// The byte a task id travels as, and the id a byte names (any byte: one
// outside 200..237 names no task, and the router and statistics say so).
constexpr uint8_t Task_byte(task_id t) { return static_cast<uint8_t>(t); }
constexpr task_id Task_of_byte(int b) { return static_cast<task_id>(b); }
// A message's sender or receiver: the node in the high byte, the task in the low.
constexpr uint16_t Task_addr(int node, task_id t) {
  return static_cast<uint16_t>(node * 256 + Task_byte(t));
}
// The task an address names.
constexpr task_id Addr_task(uint16_t addr) { return Task_of_byte(addr & 0xFF); }
// No task: the byte 0 of a message sent from outside every task, of a record
// no task watches.
constexpr task_id NO_TASK = Task_of_byte(0);

// The node byte that addresses every unit at once (node 200).
constexpr int ALL_UNITS_NODE = 200;
