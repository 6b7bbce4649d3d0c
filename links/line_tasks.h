// Stand-ins of the serial task (R232, 210) and the modem task (MODM, 212) of
// the unit links: this build has no serial printer or modem line. The serial
// task answers print starts with 'R' and writes each line it gets to the
// print file in the database directory, answering 'S'; the modem task has no
// line to dial and answers each dial request with 'P' (no receiver).
#pragma once

#include "slib/line_msgs.h"

struct msg_buf;

constexpr const char* PRINT_FILE_NAME = "alarm_print.txt";

void R232_task(msg_buf* msg);
void Modm_task(msg_buf* msg);
void Line_tasks_install();
// The print file's path (database directory + PRINT_FILE_NAME).
const char* Print_file_path();
