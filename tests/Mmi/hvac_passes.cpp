/*
 * Writes one unit's passed flag, ignoring numbers outside 1 to HVAC_UNITS.
 */
#include "tests/Mmi/hvac_passes.h"

#include "control/hvac/hvac_ctx.h"

void Set_hvac_unit_passed(int unit, bool passed) {
  if (unit >= 1 && unit <= HVAC_UNITS) hvac_state.hvac_units[unit].passed = passed ? 1 : 0;
}
