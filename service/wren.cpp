// The developer tool link (see wren.h).
#include "service/wren.h"

void Wren_send_tables() {}
