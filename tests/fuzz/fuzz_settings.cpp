// The settings file: any file text read by the program's start-up (window and
// unit settings, options, formats, the database directory) and by direct
// reads; a write into it read back.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/image/db_startup.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/profile.h"
#include "slib/tasks.h"
#include "tests/fuzz/fuzz_env.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/startup.h"
#include "win/unit_settings.h"

namespace {

// The part of text up to the next line feed (or its end), taken off text.
std::string Take_line(std::string* text) {
  const size_t nl = text->find('\n');
  std::string line = text->substr(0, nl);
  text->erase(0, nl == std::string::npos ? text->size() : nl + 1);
  return line;
}

// A name or value a write keeps as it is: printable, no separator of the file's
// lines, no blanks or quotes at its ends.
bool Plain(const std::string& s, bool value) {
  if (s.empty() && !value) return false;
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!isgraph(u) && c != ' ') return false;
    if (!value && (c == '=' || c == '[' || c == ']' || c == ';')) return false;
  }
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return false;
  if (value && !s.empty() && (s.front() == '"' || s.front() == '\'')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_dir();
  Msg_box_set_print(false);
  Log_capture(true);
  Db_fill_all_defaults();
  return 0;
}

// Input: a flags byte (bit 0 remote-window role, bits 1-4 its instance, bit 5
// the database directory from the file, bit 6 remove the key), the file up to
// the first NUL, then lines section, key and value of a write.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 200000) return 0;
  const uint8_t flags = data[0];
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const size_t file_n = strnlen(rest, size - 1);
  Fuzz_file(INI_FILE, data + 1, file_n);
  std::string probe(file_n < size - 1 ? rest + file_n + 1 : "",
                    file_n < size - 1 ? size - 2 - file_n : 0);
  probe.resize(strlen(probe.c_str()));

  Reset_ini_settings();
  unit_type = (flags & 1) ? JX : QX;
  startup_state.g_iJXiteration = (flags >> 1 & 15) % 10;
  Read_window_settings((flags & 32) ? nullptr : Fuzz_dir().c_str());
  Read_unit_settings();
  Copy_format_settings();
  Read_ini_setting(&settings_state.ini_ArrowNav);
  Read_ini_setting(&settings_state.ini_EnterNav);

  const std::string section = Take_line(&probe), key = Take_line(&probe), value = Take_line(&probe);
  char text[64];
  Profile_get_int(INI_FILE, section.c_str(), key.c_str(), 7);
  Profile_get_string(INI_FILE, section.c_str(), key.c_str(), "", text, sizeof text);
  const bool remove = flags & 64;
  if (Profile_write_string(INI_FILE, section.c_str(), key.c_str(),
                           remove ? nullptr : value.c_str()) &&
      Plain(section, false) && Plain(key, false) && Plain(value, true) &&
      value.size() < sizeof text) {
    // What was written is what is read, from the index kept and from the file
    // (under a second name, read afresh).
    const std::string again = Fuzz_dir() + "/./" + INI_FILE;
    for (const char* file : {INI_FILE, again.c_str()}) {
      const int n =
          Profile_get_string(file, section.c_str(), key.c_str(), "\x01", text, sizeof text);
      if (!remove && (n != static_cast<int>(value.size()) || value != text)) abort();
    }
  }

  Clock_set_offset_secs(0);
  unit_type = QX;
  startup_state.g_iJXiteration = 0;
  Msg_box_reset();
  Log_capture_take();
  return 0;
}
