// Small services every screen action shares: a message buffer taken with a
// bounded wait, the page check of paged lists and the one log line of a list
// cut at its capacity.
#pragma once
#include <cstdint>

#include "slib/msgbuf.h"
#include "slib/task_ids.h"

// Ticks between attempts and the most a screen action waits for a buffer.
constexpr int ACT_BUFFER_RETRY_TICKS = 5;
constexpr int ACT_BUFFER_MAX_TICKS = 50;

// A task-pool buffer, retried every 5 ticks; after 50 ticks null, one log
// line naming what was dropped and "Operation Failed" on the message line.
msg_buf* Take_action_buffer(const char* what);
// Take_action_buffer with the header of a request from this program's screen
// task to task `task` of node `node` (fc, transaction, the unit's link).
msg_buf* Take_request_buffer(const char* what, func_code fc, int node, task_id task,
                             uint16_t trans);

// The page check of the list screens: when the list of rows ends on the page
// shown or before it, PgDn is disabled (next-page screen 0). True then.
bool List_ends_on_page(int32_t rows);

// One log line per build naming the screen whose list was cut at max rows.
void Log_list_cut(const char* list, int32_t max);

// The current field's Enter screen as a screen number NN * 10000 + NNNN (0
// for none, or for a screen that does not exist).
void Set_fld_enter(int32_t number);
int32_t Fld_enter_number();

// A screen condition asked by an action. Some conditions also clear PgDn of
// the screen shown when they fail, which is not the asker's business: the
// next-page link is kept as it was.
bool Condition_holds(int id);
