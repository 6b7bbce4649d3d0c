// The database by dialog: saving the database to a settings file chosen by
// the user, and (remote window) the load-database wizard. Until they are
// built nothing is saved or loaded this way.
#pragma once

void Save_database_dialog();
void Load_database_wizard();
