// The screen task's requests for data that a screen shows: each fills the
// task's one outstanding request record (a new request replaces the last)
// and sends the message; the screen task matches the answer to the record.
#pragma once
#include <cstdint>

// Asks the database task of unit `unit` for the parameters whose 16-bit
// numbers make up the body; the answer (function code 833) is awaited for
// timeout ticks of the screen task's one-second timer. The send's result.
int Request_unit_list(const uint8_t* body, int length, int unit, int timeout);
