// The check of the names the file screens join to a directory.
#include "Mmi/act/file_names.h"

#include <cstring>

bool Mmi_file_name_ok(const char* name) {
  if (!name || !name[0] || std::strlen(name) > MMI_FILE_NAME_MAX) return false;
  if (std::strstr(name, "..")) return false;
  for (const char* p = name; *p; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}
