// Enter functions that cut or redirect the shown screen's next-page link,
// set a context entry or adapt fields before the screen is drawn; some are
// also called by other enter functions.
#pragma once
#include <cstdint>

// PgDn from the compressor pages ends where a compressor of the group runs
// on an inverter (its neutral-zone page is not shown).
void Set_pgdn_to_neutral_zone_cfg(int);
