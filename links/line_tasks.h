// The link tasks of the unit links: serial (R232, 210), RS-485 (R485, 211),
// modem (MODM, 212) and Ethernet (ETHR, 218). This build has no line
// hardware. In the unit role the serial task answers the printer requests
// itself (a print file in the database directory takes every printed line)
// and the modem task answers dial requests with 'P' (no receiver); in the
// remote-window role both hand their frames to the PC front end, as the
// Ethernet task does in both roles. The RS-485 task passes messages for all
// units (node 200) to this unit's own task.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"
#include "slib/line_msgs.h"
#include "slib/task_ids.h"

struct msg_buf;

constexpr const char* PRINT_FILE_NAME = "alarm_print.txt";

void R232_task(msg_buf* msg);
void R485_task(msg_buf* msg);
void Modm_task(msg_buf* msg);
void Ethr_task(msg_buf* msg);
void Line_tasks_install();
// The print file's path (database directory + PRINT_FILE_NAME).
const char* Print_file_path();

// Remote-window role: builds and routes one control message from this
// window to its unit (function code fc, from sndr_task to rcvr_task); waits
// for a free buffer. The router's result: 0 sent; in the unit role nothing
// is sent and the result is 0; -1 when the program quits while waiting.
int Send_to_connected_unit(func_code fc, const uint8_t* data, task_id sndr_task, task_id rcvr_task);

// Copies the 16-byte unit identity at the start of a converted first upload
// block into the quik_ parameters; returns 16.
int Unpack_db_load_header(const uint8_t* body);
