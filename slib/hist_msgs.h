// The history messages: the bodies of the page and statistics reads
// (MSG_HIST_PAGE, MSG_HIST_SAMPLES of the PC link) that the screens of this or
// another unit send to the database-interface task and the history answers in
// place, and the flash image post to the history task. The history, the
// flash image, the link tasks and the byte-order swap of the PC link take
// their numbers from here.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"  // FC_FMEM_POST, MSG_HIST_PAGE, MSG_HIST_SAMPLES

// Body layouts. A head is 16 bytes: three 32-bit words (stamp, window start,
// window end), the point number (16 bits), the rate and a state byte.
constexpr int HIST_MSG_HEAD_SIZE = 16;
// A page or statistics request: the head, then the point's create time.
constexpr int HIST_PAGE_REQ_LEN = 20;
// A stored page: 512 bytes of data, then its head.
constexpr int HIST_PAGE_REPLY_LEN = 512 + HIST_MSG_HEAD_SIZE;
// A statistics answer: the head, then three 32-bit results.
constexpr int HIST_STATS_REPLY_LEN = 28;
// Samples a page answer built from a window holds at most.
constexpr int HIST_MAX_SAMPLES = 60;
