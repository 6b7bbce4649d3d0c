// The firmware image converters on any input: S-record text loaded as each
// kind, the image made of it, and image bytes checked, unpacked and written
// back as S-records.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/log.h"
#include "service/fw_image.h"
#include "service/srec.h"
#include "tests/fuzz/fuzz_env.h"
#include "win/msgbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_dir();
  Msg_box_set_print(false);
  Log_capture(true);
  return 0;
}

// Input: a selector byte (0..2: S-record text as a compressed, application
// or boot load, fed in two chunks split at the second byte's place; 3, 4:
// an application or boot image), then the text or image.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 200000) return 0;
  const int select = data[0] % 5;
  const uint8_t* body = data + 2;
  const size_t len = size - 2;
  std::string msg, text;
  std::vector<uint8_t> image;
  uint32_t tag = APP_IMAGE_TAG;
  if (select < 3) {
    const int kinds[] = {LOAD_KIND_CMOT, LOAD_KIND_APP_MOT, LOAD_KIND_BOOT_MOT};
    const int kind = kinds[select];
    // Small buffers keep a run fast; the bounds are the same code.
    srec_loader l{};
    if (!Srec_load_start(&l, kind, kind == LOAD_KIND_BOOT_MOT ? 0x20000 : 0x40000)) return 0;
    const size_t split = len ? data[1] * len / 256 : 0;
    bool ok = Srec_load_feed(&l, body, split) == 0;
    ok = ok && Srec_load_feed(&l, body + split, len - split) == 0;
    if (!Srec_load_finish(&l, ok)) return 0;
    if (!Image_from_load(&image, &l, kind, "fuzz", &msg)) return 0;
    tag = kind == LOAD_KIND_BOOT_MOT ? BOOT_IMAGE_TAG : APP_IMAGE_TAG;
  } else {
    image.assign(body, body + len);
    tag = select == 3 ? APP_IMAGE_TAG : BOOT_IMAGE_TAG;
  }
  Csi_to_mot(&text, image, "fuzz", tag, &msg);
  if (tag == APP_IMAGE_TAG) Csi_to_cmot(&text, image, "fuzz", &msg);
  Log_capture_take();
  return 0;
}
