// Start-up of a control task: the relay outputs it owns switched off and
// their temporary manual overrides released.
#pragma once

// Every relay-output board point on a board whose tag contains `tag`: override
// kind 0 gets value 0; kinds 1, 3 and 5 get value 0 and lose the override;
// the operator's kinds 2, 4 and above 5 keep their value. Global puts.
void Release_relay_overrides(const char* tag);
