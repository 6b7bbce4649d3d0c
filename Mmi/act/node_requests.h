// The screen task's requests for data that a screen shows: each fills the
// task's one outstanding request record (a new request replaces the last)
// and sends the message; the screen task matches the answer to the record.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

// Asks the database task of unit `unit` for the parameters whose 16-bit
// numbers make up the body; the answer (function code 833) is awaited for
// timeout ticks of the screen task's one-second timer. The send's result.
int Request_unit_list(const uint8_t* body, int length, int unit, int timeout);
// Asks the node of type node_type (PT_OI .. PT_GN) that the screen context selects
// through the type's address map for the points listed in the body; the
// message line says which kind of node is read.
int Request_node_upload(point_type node_type, const uint8_t* body, int length);
// Asks the case controller of the chosen evaporator row (current_evaporator
// of the evaporator list; row 0 is the single circuit a status screen chose).
// Both send nothing and show "Operation Failed" when no node is behind the
// context (the record is left as it was) and return the send's result.
int Request_case_data(const uint8_t* body, int length);
