// TESTFILE and STRIPCOMMENTS on any source file, through the console as a
// user runs them; the output goes to a file beside the source.
#include <cstring>
#include <string>

#include "platform/log.h"
#include "service/console.h"
#include "tests/fuzz/fuzz_env.h"
#include "win/msgbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_dir();
  Msg_box_set_print(false);
  Log_capture(true);
  return 0;
}

// Input: a flags byte (bit 0: the output is the source itself), the source.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 200000) return 0;
  const std::string src = Fuzz_file("src.c", data + 1, size - 1);
  const std::string out = (data[0] & 1) ? src : Fuzz_dir() + "/out.c";
  std::string text = "TESTFILE " + src + "; STRIPCOMMENTS " + src + " " + out;
  Run_command_text(0, text.data());
  Msg_box_reset();
  Log_capture_take();
  return 0;
}
