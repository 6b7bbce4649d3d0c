// The database-interface task (DBIF, id 200): serves the history reads of
// the screens of this unit and of remote windows, answering each request in
// its own buffer, and clears the database on request (function code 825).
#pragma once
#include "slib/task_ids.h"

struct msg_buf;

void Dbif_task(msg_buf* msg);
void Dbif_install_task();
