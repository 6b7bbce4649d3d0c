/*
 * Holds the database-ready flag, which starts at 0, not ready.
 */
#include "slib/db_ready.h"

uint8_t ok_to_access_db = 0;
