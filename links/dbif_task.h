// The database-interface task (DBIF, id 200): serves the history reads of
// the screens of this unit and of remote windows, answering each request in
// its own buffer, clears the database on request (function code 825), serves
// the request server's function code 880 and ends a PC's connection on its
// disconnect (814).
#pragma once
#include "slib/task_ids.h"

struct msg_buf;

void Dbif_task(msg_buf* msg);
void Dbif_install_task();
// The PC connection slot 1..3 of node (100..109) on link (0..3), 0 none.
int Find_uconn(int node, int link);
