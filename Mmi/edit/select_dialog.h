// The selection dialog's calls that screen actions make directly.
#pragma once

// Ends the field edit and cancels the open dialog (a screen function too).
void Close_dialog(int);
