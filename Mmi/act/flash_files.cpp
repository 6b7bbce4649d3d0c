// The file screens' list of the flash file directory, per user connection.
#include "Mmi/act/flash_files.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/refresh.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "devices/tagged_text.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/util.h"

namespace {

constexpr int NAME_MAX_LISTED = 20;
constexpr const char* FILE_MASKS = "*.emf;*.edf;*.udf;*.lst;logo.lgo;tx*.upd;*.txt;*.cfx";

struct file_table {
  char names[DIM_FILES][NAME_MAX_LISTED + 1];
  int n;
  bool cut;  // a matching name found no room
};

// A name that could address anything but a file of this directory is data
// the list never shows.
bool Plain_name(const char* name) {
  if (std::strstr(name, "..")) return false;
  for (const char* p = name; *p; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

void Collect(const char* name, void* ctx) {
  auto* t = static_cast<file_table*>(ctx);
  if (std::strlen(name) > NAME_MAX_LISTED || !Plain_name(name)) return;
  if (Match_file_masks(FILE_MASKS, name) != 0) return;
  if (t->n >= DIM_FILES) {
    t->cut = true;
    return;
  }
  std::snprintf(t->names[t->n++], NAME_MAX_LISTED + 1, "%s", name);
}

int This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

constexpr int UDF_HEAD_BYTES = 100;  // where a user file names its device
constexpr int DEVICE_ID_CHARS = 13;

// The first bytes of a file of the device file directory; 0 when it cannot
// be read.
int Read_head(const char* name, char* text, int size) {
  char path[512];
  std::snprintf(path, sizeof path, "%s%s", Device_dir(), name);
  const int h = File_open(path, 0);
  if (h < 0) return 0;
  const int got = File_read(h, text, size - 1);
  File_close(h);
  if (got <= 0) return 0;
  text[got] = 0;
  return got;
}

constexpr int FILE_HEAD_BYTES = 500;  // the revision and release tags sit in the head
constexpr int REVISION_CHARS = 8;

}  // namespace

void List_flash_files(int clear_only) {
  const int u = This_uconn();
  edit_state.cur_dim[DK_UCONN] = u;
  Gl_putval(0, octl_dir_result_num, u);
  if (clear_only) return;
  static file_table t;
  t.n = 0;
  t.cut = false;
  if (File_list(Device_dir(), Collect, &t) != 0) return;
  if (t.cut) Log_list_cut("file list", DIM_FILES);
  Gl_putval(t.n, octl_dir_result_num, u);
  // Exchange passes: equal names keep the directory's order.
  for (int j = 1; j < t.n; j++)
    for (int k = t.n - 1; k >= j; k--)
      if (Str_icmp(t.names[k - 1], t.names[k]) > 0) {
        char tmp[NAME_MAX_LISTED + 1];
        std::memcpy(tmp, t.names[k - 1], sizeof tmp);
        std::memcpy(t.names[k - 1], t.names[k], sizeof tmp);
        std::memcpy(t.names[k], tmp, sizeof tmp);
      }
  for (int k = 0; k < t.n; k++) Gl_puts(t.names[k], octl_dir_result, k + 1, u);
}

// A listed file's date, revision and beta mark, from its first bytes. Web
// files live under User/html/ of the database directory; a name that could
// lead outside its directory is refused with a log line.
void Read_flash_file_details(const char* name, int web) {
  if (!name || !name[0]) return;
  if (!Plain_name(name)) {
    Log_printf("File details refused: \"%.40s\" is not a plain file name\n", name);
    return;
  }
  const int u = This_uconn();
  const int32_t n = Db_getval(octl_dir_result_num, u);
  int32_t i = 0;
  for (int32_t k = 1; k <= n && !i; k++) {
    char listed[NAME_MAX_LISTED + 1] = "";
    Db_gets(listed, octl_dir_result, k, u);
    if (std::strcmp(listed, name) == 0) i = k;
  }
  if (!i) return;
  char path[512];
  if (web) std::snprintf(path, sizeof path, "%sUser/html/%s", szDbPath, name);
  else std::snprintf(path, sizeof path, "%s%s", Device_dir(), name);
  Gl_putval(static_cast<int32_t>(File_mtime_local(path)), octl_dir_result_date, i, u);
  char text[FILE_HEAD_BYTES + 1] = "";
  const int got = Read_head(name, text, sizeof text);
  if (got <= 0) return;
  char ver[REVISION_CHARS + 1] = "";
  if (std::strstr(text, "Revision:"))
    Get_tag_text(ver, text, text + got, REVISION_CHARS, "Revision:");
  Gl_puts(ver, octl_dir_result_ver, i, u);
  const bool beta = std::strstr(name, ".edf") && !std::strstr(text, "<0013_RELEASED_EDF_FILE>");
  Gl_putval(beta ? 1 : 0, octl_dir_result_beta, i, u);
}

void List_udf_files_for_device() {
  List_flash_files(Screen_number(edit_state.current_screen) == SCR_09_0355);
  const int u = This_uconn();
  char id[32] = "";
  Db_gets(id, octl_generic_device_id, edit_state.cur_dim[DK_DFILE]);
  const int32_t n = Db_getval(octl_dir_result_num, u);
  int32_t kept = 0;
  for (int32_t k = 1; k <= n; k++) {
    char name[NAME_MAX_LISTED + 1] = "";
    Db_gets(name, octl_dir_result, k, u);
    if (!std::strstr(name, ".udf")) continue;
    char text[UDF_HEAD_BYTES + 1];
    const int got = Read_head(name, text, sizeof text);
    if (got <= 0) continue;
    char device[32] = "";
    if (!Get_tag_text(device, text, text + got, sizeof device - 1, "<UDF_DEVICE_ID>")) continue;
    if (std::strncmp(device, id, DEVICE_ID_CHARS) != 0) continue;
    Gl_puts(name, octl_dir_result, ++kept, u);  // never ahead of the entry read
  }
  Gl_putval(kept, octl_dir_result_num, u);
}
