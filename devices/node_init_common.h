// What the initialisation sequences share (see node_init.h).
#pragma once
#include <cstdint>

#include "devices/node_init.h"  // node_init_state
#include "slib/func_codes.h"
#include "slib/task_ids.h"

// The screen task, which sends every step and receives the answers.
constexpr task_id INIT_SCREEN_TASK = MMIT_TASK_ID;

void Init_msg_line(const char* text);
void Init_msg_phrase(int phrase);
// Arms the screen task's request record for the answer of a step from node
// address node_addr; mirex: the case-controller phrases.
void Arm_init_request(func_code fc, int node_addr, int trans, point_type operation, int timeout,
                      int action, bool mirex);
// "*** <code> Init Msg <step>: ***" while node bodies and writes are traced.
void Init_trace(const char* code, int step);
// Appends point id of type t read from its parameter in the parameter's own
// data type at device n (and the point's own index when the parameter has a
// second dimension); a refused append leaves the body as it was.
int Append_point_value(uint8_t* body, int len, point_type t, int id, int n);
// The same at the indices given (as many as the parameter has dimensions; an
// index out of range sends zero).
int Append_point_at(uint8_t* body, int len, point_type t, int id, const int32_t* ix, int n);
// The screen context's index of a dimension kind.
int Init_context(int dim_kind);
// A number of a parameter at as many of the indices as it has dimensions
// (0 when one of them is out of range).
int32_t Get_in_context(int32_t pnum, const int32_t* ix, int n);
// Whether n is a valid one-based index of dimension k of the parameter.
bool Dim_index_ok(int32_t pnum, int k, int32_t n);
