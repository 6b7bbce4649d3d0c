// What the parameter and screen browsers of the service screens show; the
// settings file keeps them between runs.
#pragma once
#include <cstdint>

#include "Mmi/core/watch.h"  // the watched parameter and WatchOption
#include "slib/peek_reg.h"

constexpr int32_t BROWSE_PNUM_INITIAL = 4941;
extern int32_t alt_browse_pnum;
extern int32_t alt_browse_snum;
// Browser numbers 1..mem_par_len are the memory viewer and the diagnostic views.
extern uint8_t mem_par_len;
// The browse screens' index context (see alt_watch_dim).
extern int32_t alt_browse_dim[BROWSE_DIM_ENTRIES];
// Page step of the last drawn browse or watch page.
extern int32_t alt_pgamt;
// These variables for the memory viewer.
extern const peek_list win_peek_list;
