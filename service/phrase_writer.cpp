// Rewrite_phrases_new, Save_text_updates and Reload_phrases (see
// phrase_writer.h). The files are written whole or not at all: a run that
// fails keeps the file there was and says so.
#include "service/phrase_writer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Mmi/core/screen_state.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_load.h"
#include "Mmi/text/phrases.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/files.h"
#include "win/msgbox.h"

namespace {

constexpr int LAST_PHRASE = NUM_PHRASES - 1;
constexpr char SIGNATURE[] =
    "\xEF\xBB\xBF// (this file must begin with 3 UTF-8 indicator bytes: 0xEF 0xBB 0xBF)\n";

const char* Entry(int lang, int id) { return mo_phrase[lang * NUM_PHRASES + id]; }
const char* Start_entry(int lang, int id) { return mo_phorig[lang * NUM_PHRASES + id]; }

// The width mark stored behind an English field text.
char Mark_behind(const char* text) {
  const char* m = text + strlen(text) + 1;
  return m[0] == '|' ? m[1] : 0;
}

// Phrases whose text is the same in every language: symbols, short names,
// numbered names and the R-numbered ones.
bool Language_independent(int id, const char* name) {
  if (id <= 33 || strlen(name) <= 5) return true;
  const char* rest = name + 4;
  if (strspn(rest, "0123456789_") == strlen(rest)) return true;
  return rest[0] == 'R' && isdigit(static_cast<unsigned char>(rest[1]));
}

// The definition line or lines of one text: menu phrases not named MPH_ID_
// take one line per line of text, the others one line.
int Definition(std::string* o, int lang, const char* name, const char* text, bool one_line) {
  char quoted[1100], head[64];
  const char* p = text;
  int lines = 0;
  do {
    const char* next = Escape_phrase_text(quoted, sizeof quoted, p, one_line ? 1 : 0);
    snprintf(head, sizeof head, "\n%s %-40s", lines == 0 ? all_langs[lang] : "...",
             lines == 0 ? name : "");
    *o += head;
    *o += quoted;
    ++lines;
    // A line cut by the length limit ends the text: a continuation may only
    // follow a line feed.
    if (next == p || next[-1] != '\n') break;
    p = next;
  } while (!one_line && *p);
  return lines;
}

void Width_reserve(std::string* o, const char* english) {
  const char c = Mark_behind(english);
  if (c >= '0' && c <= '9') *o += std::string(static_cast<size_t>(c - '0'), ' ') + "|";
}

bool One_line(int id, const char* name) {
  return id <= LAST_FPH || strncmp(name, "MPH_ID_", 7) == 0;
}

// The text written for a language: empty when it has none of its own.
const char* Own_text(int lang, int id) {
  const char* t = Entry(lang, id);
  return lang != 0 && t == Entry(0, id) ? "" : t;
}

// Whether a language's text differs from what it was at start-up; a
// language without a text of its own then and now is unchanged.
bool Changed(int lang, int id) {
  const char *now = Entry(lang, id), *then = Start_entry(lang, id);
  if (now == then) return false;
  if (lang == 0) return strcmp(now, then) != 0 || Mark_behind(now) != Mark_behind(then);
  const bool own_now = now != Entry(0, id), own_then = then != Start_entry(0, id);
  if (!own_now && !own_then) return false;
  return own_now != own_then || strcmp(now, then) != 0;
}

bool Write_file(const char* path, const std::string& text) {
  replace_file rf;
  if (Replace_open(&rf, path) < 0) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Cannot (re)create file %s - maybe it is write-protected", path);
    return false;
  }
  Replace_write(&rf, text.data(), static_cast<int>(text.size()));
  if (rf.failed) Replace_abandon(&rf);
  if (rf.failed || !Replace_commit(&rf)) {
    Pc_printf("ERROR: Could not write %s; the file there was is kept\n", path);
    return false;
  }
  return true;
}

std::string Comment_block(const char* file_name) {
  const std::string stars(79, '*');
  std::string o = "/" + stars + "\n\nProject:        Velkor\n\nModulename:     ";
  o += file_name;
  o += "\n\n$Logfile:  $\n\n$Revision: $\n\n$Date:     $\n\n$Author:   $\n\n$Workfile: $\n\n";
  o += stars + "/\n\n";
  return o;
}

}  // namespace

void Rewrite_phrases_new() {
  Get_phrase_in_lang(0, 0);  // the table exists
  const std::string path = std::string(szDbPath) + "phrases.new";
  std::string o = SIGNATURE;
  int pairs = 0;
  char name[64];
  for (int id = 1; id <= LAST_PHRASE; ++id) {
    Get_moi_name(name, id);
    const bool one_line = One_line(id, name), shared = Language_independent(id, name);
    bool multi = false;
    for (int lang = 0; lang < NUM_LANGS; ++lang) {
      ++pairs;
      if (lang != 0 && shared) continue;
      const int lines = Definition(&o, lang, name, Own_text(lang, id), one_line);
      if (lang == 0) {
        Width_reserve(&o, Entry(0, id));
        multi = lines > 1;
      }
      if (multi) o += "\n";
    }
    o += "\n";
  }
  if (Write_file(path.c_str(), o)) Pc_printf("%d phrase defs written to %s\n", pairs, path.c_str());
}

void Save_text_updates() {
  Get_phrase_in_lang(0, 0);
  char path[DB_PATH_SIZE + 32], file_name[32];
  Make_text_update_path(path, sizeof path, this_compile_ver);
  Make_text_update_name(file_name, this_compile_ver);
  std::string o = SIGNATURE + Comment_block(file_name);
  int count = 0;
  char name[64];
  for (int id = 1; id <= LAST_PHRASE; ++id) {
    for (int lang = 0; lang < NUM_LANGS; ++lang) {
      if (!Changed(lang, id)) continue;
      Get_moi_name(name, id);
      Definition(&o, lang, name, Own_text(lang, id), One_line(id, name));
      if (lang == 0) Width_reserve(&o, Entry(0, id));
      ++count;
    }
  }
  o += "\n";
  if (Write_file(path, o))
    Pc_printf("%d text update%s written to %s\n", count, count == 1 ? "" : "s", path);
}

bool Reload_phrases() {
  if (screen_state.mmi_init_counter < 2) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Cannot Reload Phrases until MMI Initialization is completed");
    return false;
  }
  static const char* const paths[] = {"phrases.tbl", "../Mmi/phrases.tbl"};
  for (const char* path : paths) {
    const int h = File_open(path, FILE_RDONLY);
    if (h < 0) continue;
    File_close(h);
    return Load_phrases(path, 1) == 0;
  }
  Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
          "ERROR: Could not open phrases.tbl or ../Mmi/phrases.tbl");
  return false;
}

bool Cmd_REWRITEPHRASESNEW(tok_reader*) {
  Rewrite_phrases_new();
  return true;
}
