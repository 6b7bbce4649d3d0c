// Text helpers of the service screens.
#pragma once
#include <cstddef>

// Copies src_len bytes of src into dst as markup text: NUL, BEL and LF become
// the boxed letters '0', 'a' and 'n' ("\aB%c\a"); stops before a byte that
// would not fit; dst ends with NUL. Returns the length written.
int Svc_escape_text(char* dst, size_t dst_size, const char* src, int src_len);
