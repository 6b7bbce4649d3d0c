// The kernel interface every task uses: message buffers, tasks and sends, the
// router and kernel timers.
#pragma once
#include "slib/kernel_db.h"
#include "slib/ktimer.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"
