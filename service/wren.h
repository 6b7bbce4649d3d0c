// The link to the developer tool. The tool does not run in this build: the
// calls do nothing.
#pragma once

// Sends the developer tool the screen tables (after a phrase load).
void Wren_send_tables();
