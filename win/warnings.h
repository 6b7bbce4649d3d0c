// The closing warnings: closing during node initialisation asks first
// (Init_warning: 0 keeps the program running), and leaving ends with
// Close_application after the database warning (Save_warning).
#pragma once

int Init_warning();
void Save_warning();
