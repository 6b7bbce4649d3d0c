// Stores of a field that take every index from the screen context: the
// field's item offset and the page are left out.
#pragma once

void Put_mmi_fld_ignoring_override(int);
// The same, then the values are drawn again.
void Put_ignoring_override_refresh(int);
