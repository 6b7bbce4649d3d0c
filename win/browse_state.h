// What the parameter and screen browsers of the service screens show; the
// settings file keeps them between runs.
#pragma once
#include <cstdint>

#include "Mmi/core/watch.h"  // the watched parameter and WatchOption
#include "slib/peek_reg.h"

constexpr int32_t BROWSE_PNUM_INITIAL = 4941;
// What the browsers show; Reset_browse_state puts it back as at program
// start.
struct browse_state_rec {
  int32_t alt_browse_pnum = BROWSE_PNUM_INITIAL;
  int32_t alt_browse_snum = 1;
  // Browser numbers 1..mem_par_len are the memory viewer and the diagnostic views.
  uint8_t mem_par_len = 21;
  // The browse screens' index context (see alt_watch_dim); set to 1 by the
  // viewer's first use.
  int32_t alt_browse_dim[BROWSE_DIM_ENTRIES] = {};
  // Page step of the last drawn browse or watch page.
  int32_t alt_pgamt = 1;
};
extern browse_state_rec browse_state;
void Reset_browse_state();
// These variables for the memory viewer.
extern const peek_list win_peek_list;
