// Start_database (see db_start.h).
#include "win/db_start.h"

void Start_database() {}
