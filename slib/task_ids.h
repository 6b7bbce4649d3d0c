// The ids of the tasks that receive messages (200..237), as the router and
// the task table know them (task id = row + TASK_ID_BASE). Every folder that
// sends to a task, or answers as one, takes its id from here.
#pragma once

constexpr int FIRST_TASK_ID = 200;  // ids 200..237 receive messages
constexpr int LAST_TASK_ID = 237;

constexpr int DBIF_TASK_ID = 200;   // database interface
constexpr int MMIT_TASK_ID = 201;   // screen task
constexpr int KEYB_TASK_ID = 202;   // keyboard (not built: its messages are counted and freed)
constexpr int LITE_TASK_ID = 203;   // lighting
constexpr int HVAC_TASK_ID = 204;   // HVAC control
constexpr int REFR_TASK_ID = 205;   // refrigeration control
constexpr int HIST_TASK_ID = 206;   // history
constexpr int RTIM_TASK_ID = 207;   // clock
constexpr int SMON_TASK_ID = 208;   // start-up supervisor
constexpr int ALARM_TASK_ID = 209;  // alarms
constexpr int R232_TASK_ID = 210;   // serial task: the printer line
constexpr int R485_TASK_ID = 211;   // RS-485 link to the other units
constexpr int MODM_TASK_ID = 212;   // modem task: phone and network calls
constexpr int IOID_TASK_ID = 213;   // I/O network
constexpr int OFFL_TASK_ID = 214;   // off-line history
constexpr int BOOL_TASK_ID = 215;   // calculated points
constexpr int DEML_TASK_ID = 216;   // demand limiting
constexpr int TEST_TASK_ID = 217;   // test task; also the sender of unknown origin
constexpr int ETHR_TASK_ID = 218;   // Ethernet link
constexpr int ETHL_TASK_ID = 219;   // RS-485 traffic carried over Ethernet
constexpr int SMGS_TASK_ID = 231;   // system-management send task
constexpr int MBMG_TASK_ID = 233;   // Modbus manager
constexpr int FTPC_TASK_ID = 235;   // file-transfer client
constexpr int RFMG_TASK_ID = 236;   // radio manager

// The node byte that addresses every unit at once (node 200).
constexpr int ALL_UNITS_NODE = 200;
