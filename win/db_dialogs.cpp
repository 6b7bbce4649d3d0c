// Database dialogs (see db_dialogs.h): not built yet.
#include "win/db_dialogs.h"

#include "win/host.h"

void Save_database_dialog() { Not_implemented(); }
void Load_database_wizard() { Not_implemented(); }
