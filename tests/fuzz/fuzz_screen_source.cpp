// SAVESCREEN on any screen source head: the generator marker search and the
// generator text taken from the source. The tree is laid out inside the
// target's directory (run/ is the working directory, Mmi/screens beside it),
// so the written source lands there too.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "platform/log.h"
#include "service/screen_source.h"
#include "tests/fuzz/fuzz_env.h"
#include "win/msgbox.h"

namespace {
std::string source;
int screen_id = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& dir = Fuzz_dir();
  mkdir((dir + "/Mmi").c_str(), 0700);
  mkdir((dir + "/Mmi/screens").c_str(), 0700);
  mkdir((dir + "/run").c_str(), 0700);
  if (chdir((dir + "/run").c_str()) != 0) return 1;
  source = dir + "/Mmi/screens/01-0002.scr";
  Msg_box_set_print(false);
  Log_capture(true);
  Init_moi_names();
  screen_id = Find_screen_moi(10002);
  return 0;
}

// Input: a flags byte (bit 0: a generator text of the input's first bytes is
// given), the head of the source.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 20000) return 0;
  FILE* f = fopen(source.c_str(), "wb");
  if (!f) return 0;
  fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  std::string gen;
  if (data[0] & 1)
    gen.assign(reinterpret_cast<const char*>(data + 1), size - 1 < 40 ? size - 1 : 40);
  char path[512];
  Cmd_SAVESCREEN(screen_id, "tmp", gen.c_str(), path, sizeof path);
  Log_capture_take();
  return 0;
}
