// Names, writing and the write bound of the icon and font converters.
#include "service/icon_files.h"

#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mmi/objects/moi.h"
#include "service/bmp_format.h"
#include "slib/files.h"

std::string Icon_file_stem(int id, int type) {
  const icon_format* f = Icon_format(type);
  Build_moi_names();
  std::string s = f ? std::string(1, f->letter) + std::to_string(f->bits) + "_" : "";
  // An id outside the icon range adds no name, so only a prefix such as "s4_" is returned. An
  // unknown type drops the prefix instead.
  if (id >= FIRST_ICO && id < FIRST_SCN)
    for (const char* p = mo_id[id]; *p; ++p)
      s += static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  return s;
}

std::string Icon_bmp_path(int id, int type) {
  return std::string(ICON_BMP_DIR) + Icon_file_stem(id, type) + ".bmp";
}

int Find_icon_by_name(const char* name) {
  // An empty name would otherwise match any table entry whose name is empty.
  if (!name[0]) return 0;
  Build_moi_names();
  for (int id = FIRST_ICO; id < FIRST_SCN; ++id)
    if (strcasecmp(mo_id[id], name) == 0) return id;
  return 0;
}

std::string Result_line(const char* fmt, ...) {
  char buf[1400];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

bool Write_whole_file(const char* path, const void* data, size_t n) {
  replace_file rf;
  if (Replace_open_plain(&rf, path) < 0) return false;
  const char* p = static_cast<const char*>(data);
  // In pieces an int can count.
  for (size_t done = 0; done < n && !rf.failed;) {
    // At most 1 GiB a turn, so 2.5 GiB take three writes. With n at 0 the loop is skipped and an
    // empty file is committed.
    const size_t part = n - done < (1u << 30) ? n - done : (1u << 30);
    Replace_write(&rf, p + done, static_cast<int>(part));
    done += part;
  }
  if (rf.failed) {
    Replace_abandon(&rf);
    return false;
  }
  return Replace_commit(&rf);
}

bool Inside_work_tree(const char* path) {
  const std::string p = path;
  const size_t slash = p.rfind('/');
  // Only the folder is resolved, since the file itself may not exist yet. "a.bmp" gives ".",
  // "/a.bmp" gives "/" and "../Bmp/a.bmp" gives "../Bmp".
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;
  char* real_dir = realpath(dir.c_str(), nullptr);
  char* real_root = realpath("..", nullptr);
  bool inside = false;
  if (real_dir && real_root) {
    const size_t n = strlen(real_root);
    // The character after the prefix must end the path or be a slash; otherwise a root of /w/tree
    // would also accept /w/tree2. A root of "/" already ends in its slash, so it is handled apart.
    inside = strcmp(real_root, "/") == 0 ||
             (strncmp(real_dir, real_root, n) == 0 && (real_dir[n] == '\0' || real_dir[n] == '/'));
  }
  free(real_dir);
  free(real_root);
  return inside;
}
