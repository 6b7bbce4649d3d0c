// The database-interface task (DBIF, id 200): serves the history reads of
// the screens of this unit and of remote windows, answering each request in
// its own buffer, and clears the database on request (function code 825).
#pragma once

struct msg_buf;

constexpr int DBIF_TASK_ID = 200;

void Dbif_task(msg_buf* msg);
void Dbif_install_task();
