// Bitmap files of any content through the one reader: parsed and walked row
// by row and pixel by pixel, stacked by BMP2BMP into an icon bitmap of each
// display type, and read back as an icon's file by Bmp_to_icodata.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "platform/log.h"
#include "service/bmp_reader.h"
#include "service/console.h"
#include "service/icon_convert.h"
#include "service/icon_files.h"
#include "slib/files.h"
#include "tests/fuzz/fuzz_env.h"
#include "win/msgbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The converters work in run/ beside Bmp/, both inside the target's directory.
  const std::string dir = Fuzz_dir();
  if (mkdir((dir + "/Bmp").c_str(), 0700) != 0 || mkdir((dir + "/run").c_str(), 0700) != 0 ||
      chdir((dir + "/run").c_str()) != 0) {
    perror("fuzz tree");
    exit(2);
  }
  Init_moi_names();
  Msg_box_set_print(false);
  Log_capture(true);
  return 0;
}

// Input: a selector byte (bits 0-1 the display type, bit 2 two cells wide,
// bit 3 two cells high, bits 4-7 the icon among the first 16), the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > static_cast<size_t>(BMP_FILE_MAX) + 2) return 0;
  const int select = data[0];
  bmp_image img;
  std::string msg;
  volatile uint32_t sum = 0;
  if (Bmp_parse(data + 1, size - 1, "fuzz", &img, &msg)) {
    for (int32_t y = 0; y < img.height; ++y) {
      const uint8_t* row = Bmp_row(img, y);
      if (img.bits > 8) sum = sum + row[img.row_bytes - 1];
      else
        for (int32_t x = 0; x < img.width; ++x) sum = sum + Bmp_pixel(row, x, img.bits);
    }
  }
  const int type = 1 + (select & 3);
  static const char* const prefix[4] = {"s1", "s4", "l1", "l8"};
  Fuzz_file("run/in.bmp", data + 1, size - 1);
  std::string text = std::string("BMP2BMP ") + prefix[type - 1] + "_out.bmp " +
                     std::to_string(1 + (select >> 2 & 1)) + " " +
                     std::to_string(1 + (select >> 3 & 1)) + " in.bmp in.bmp";
  // The whole output is made; a full disk then refuses it, so no run waits
  // on flushing a file.
  File_fault_no_space(true);
  Run_command_text(0, text.data());
  File_fault_no_space(false);
  const int id = FIRST_ICO + (select >> 4);
  Fuzz_file(("Bmp/" + Icon_file_stem(id, type) + ".bmp").c_str(), data + 1, size - 1);
  std::string out;
  Bmp_to_icodata(&out, id, type);
  Msg_box_reset();
  Log_capture_take();
  return 0;
}
