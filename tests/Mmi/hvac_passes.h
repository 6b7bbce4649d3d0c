// The HVAC task's record of the air handlers it has run, set for tests of the
// screens that show a unit as waiting until then.
#pragma once

void Set_hvac_unit_passed(int unit, bool passed);
