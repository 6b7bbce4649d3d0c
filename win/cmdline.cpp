// The unit's own command line: the remote-window role token and the LOAD of a
// settings file. Both blank what they consume in the work buffer, so what is
// left runs as console commands.
#include <cstdio>
#include <cstring>

#include "Database/image/db_startup.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "win/msgbox.h"
#include "win/sqx_name.h"
#include "win/startup.h"

namespace {

// The name given as the word after a LOAD word of the program's arguments.
char load_word[CMD_LINE_SIZE];
bool load_word_given = false;

bool Is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One or two characters up to the next point, as a number; -1 when the value
// is not 0..9. Advances *pos past what it read.
int Read_small_number(const char* s, int* pos) {
  int i = *pos;
  if (s[i] == '\0') return -1;
  int v = s[i] - '0';
  if (s[i + 1] != '.' && s[i + 1] != '\0') {
    // A second character counts as a digit, unchecked; the range check below
    // refuses anything that is not a single digit in effect.
    v = v * 10 + (s[i + 1] - '0');
    i++;
  }
  *pos = i + 1;
  return (v >= 0 && v <= 9) ? v : -1;
}

}  // namespace

bool Set_command_line(const char* text) {
  size_t n = text ? strlen(text) : 0;
  if (n >= sizeof startup_state.cmd_line_buf) {
    startup_state.cmd_line_buf[0] = '\0';
    return false;
  }
  memcpy(startup_state.cmd_line_buf, text ? text : "", n + 1);
  return true;
}

void Parse_command_line() {
  const char* s = startup_state.cmd_line_buf;
  int start = 0;
  while (Is_blank(s[start])) start++;

  int bus = -1, unit = -1, port = -1, instance = 0;
  char letter = 0;
  int pos = start;
  if (strncmp(s + pos, "JX.", 3) == 0) {
    pos += 3;
    bus = Read_small_number(s, &pos);
    if (bus >= 0 && s[pos] == '.') {
      pos++;
      unit = Read_small_number(s, &pos);
    }
    if (unit >= 0 && s[pos] == '.') {
      letter = s[pos + 1];
      switch (letter) {
        case 'E': port = 1; break;
        case 'F': port = 2; break;
        case 'L': port = 0; break;
        case 'M': port = 3; break;
        default: port = -1; break;
      }
      if (port >= 0) pos += 2;
    }
    // An instance is one digit after a point; anything else is not part of
    // the token (it stays for the console).
    if (port >= 0 && s[pos] == '.' && s[pos + 1] >= '0' && s[pos + 1] <= '9') {
      instance = s[pos + 1] - '0';
      pos += 2;
    }
  }

  if (port >= 0) {
    unit_type = JX;
    this_unit_addr = static_cast<uint8_t>(100 + bus);
    this_QX_addr = static_cast<uint8_t>(unit);
    this_QX_connport = static_cast<uint8_t>(port);
    startup_state.g_iJXiteration = instance;
    // The unit number is one digit, so both titles fit.
    char digit = static_cast<char>('0' + unit);
    snprintf(startup_state.szLcdDesc, sizeof startup_state.szLcdDesc, "Win Velkor - Unit %c",
             digit);
    snprintf(startup_state.szSesDesc, sizeof startup_state.szSesDesc,
             "Win Velkor - Unit %c (SESSION) Conn:%c", digit, letter);
    memset(startup_state.cmd_line_buf, ' ', static_cast<size_t>(pos));
  } else {
    unit_type = QX;
    this_unit_addr = 0;
    this_QX_addr = 0;
    startup_state.g_iJXiteration = 0;
    snprintf(startup_state.szLcdDesc, sizeof startup_state.szLcdDesc, "Sim Velkor");
    snprintf(startup_state.szSesDesc, sizeof startup_state.szSesDesc, "Sim Velkor (SESSION)");
  }
}

void Set_load_word(const char* name) {
  load_word_given = name != nullptr;
  snprintf(load_word, sizeof load_word, "%s", name ? name : "");
}

int Handle_load_token() {
  db_startup_state.named_load_failed = 0;
  char* s = startup_state.cmd_line_buf;
  int start = 0;
  while (Is_blank(s[start])) start++;
  int pos = start;
  char name[CMD_LINE_SIZE];
  if (load_word_given) {
    // The whole word is the name: a blank inside it is part of the name
    // (and makes it no settings-file name), never the start of a command.
    snprintf(name, sizeof name, "%s", load_word);
    load_word_given = false;
  } else {
    const bool load = strncasecmp(s + pos, "LOAD", 4) == 0 &&
                      (Is_blank(s[pos + 4]) || s[pos + 4] == ';' || s[pos + 4] == '\0');
    if (load) {
      pos += 4;
      while (Is_blank(s[pos])) pos++;
    }
    int name_start = pos;
    while (s[pos] && s[pos] != ';' && !Is_blank(s[pos])) pos++;
    int name_len = pos - name_start;
    memcpy(name, s + name_start, static_cast<size_t>(name_len));
    name[name_len] = '\0';
    if (!load && !strstr(name, ".SQX") && !strstr(name, ".sqx")) return LOAD_TOKEN_NONE;
    // The token, the name and the one character that ended it.
    int end = s[pos] ? pos + 1 : pos;
    memset(s + start, ' ', static_cast<size_t>(end - start));
  }
  int n = 0;
  while (Is_blank(name[n])) n++;
  if (name[n] == '\0') return LOAD_TOKEN_NO_NAME;
  bool inner_blank = false;
  for (const char* p = name + n; *p; p++)
    if (Is_blank(*p)) inner_blank = true;
  if (!inner_blank) Normalise_sqx_name(db_startup_state.load_fname12, name, true);
  if (inner_blank || db_startup_state.load_fname12[0] == '\0') {
    db_startup_state.load_fname12[0] = '\0';
    Msg_box(startup_state.hwndLcd, MB_OK | MB_ICONERROR,
            "@Sim QX Startup Error\nCannot LOAD file: %s", name);
    db_startup_state.named_load_failed = 1;
    return LOAD_TOKEN_FAILED;
  }
  return LOAD_TOKEN_NAMED;
}
