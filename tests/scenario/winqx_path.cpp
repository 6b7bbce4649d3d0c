// The built program's path, for the runs of winqx_run.h.
#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"

const char* Winqx_path() { return WINQX_PATH; }
