#include "links/glput.h"

// Nothing queues global puts yet, so there is never anything to flush.
void Send_glput() {}
