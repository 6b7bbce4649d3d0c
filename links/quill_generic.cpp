// Quill_gn_value and Quill_gn_defrost_flag (see quill_generic.h).
#include "links/quill_generic.h"

uint32_t Quill_gn_value(int, int) { return 0; }

int Quill_gn_defrost_flag(const bp_addr&, int) { return 0; }
