// Store callbacks that keep the second copy of heap- and flash-backed
// parameters. The stored image does not exist yet, so there is no second copy
// to keep: the RAM image is the only home of every value for now.
#include "Database/db.h"

void Db_heap_put(elem_access*) {}
void Db_flash_put(elem_access*) {}
