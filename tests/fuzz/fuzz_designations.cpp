// The device-specific section on any bytes, in each mode, with its markers
// put around the text or left to the input. The text is given without a NUL
// after it, so a reader that looks past its range end is caught; the slot's
// counts stay within their storage.
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_parse.h"
#include "devices/device_slot.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_device_slot.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log_capture(true);  // the view lines of surplus list values
  return 0;
}

// Input: flags (mode 0-1, markers 2), then the section's text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 100000) return 0;
  const uint8_t flags = data[0];
  const int mode = (flags & 3) % 3;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (flags & 4) text = "<DEVICE_SPECIFIC_START>\n" + text + "\n<DEVICE_SPECIFIC_END>\n";
  char* buf = static_cast<char*>(malloc(text.size()));  // exactly its bytes
  if (!buf) return 0;
  if (!text.empty()) memcpy(buf, text.data(), text.size());
  const char* end = buf + text.size();

  constexpr int slot = 3;
  Clear_device_slot(slot);
  device_text_end = end;
  const int r = Parse_device_specific(slot, buf, end, mode);
  device_text_end = nullptr;
  free(buf);
  if (r != 0 && r != PARSE_FAIL) abort();
  Check_device_slot(device_slots[slot]);
  Log_capture_take();
  return 0;
}
