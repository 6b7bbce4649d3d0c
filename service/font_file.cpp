// Opening, heading and committing the character-set converters' files.
#include "service/font_file.h"

#include "Mmi/draw/lcd.h"
#include "platform/log.h"
#include "win/host.h"

bool Font_host_drawn(const char* word) {
  if (lcd_state.type == LCDTYPE_NONE) return true;
  Pc_printf("ERROR: %s can only be run from Windows (non-ZOV) mode.\n", word);
  return false;
}

// Only the pointer to path is kept, so the string must outlive Font_file_commit, which prints it
// on failure. Clearing the text lets one font_file be used again.
bool Font_file_open(font_file* f, const char* path) {
  f->path = path;
  f->text.clear();
  if (Replace_open_plain(&f->rf, path) >= 0) return true;
  Pc_printf("ERROR: Could not create %s\n", path);
  return false;
}

void Font_file_head(font_file* f, const char* title) {
  f->text += " // ";
  f->text += title;
  f->text += " charset.h defs, based on:\n //\n";
  f->text += Dump_lcd_geometry(" // ");
  f->text += "\n";
}

// The whole text goes to the temporary here in one write. A failed write skips the commit, and
// either failure abandons the temporary.
bool Font_file_commit(font_file* f) {
  Replace_write(&f->rf, f->text.data(), static_cast<int>(f->text.size()));
  if (!f->rf.failed && Replace_commit(&f->rf)) return true;
  Replace_abandon(&f->rf);
  Pc_printf("ERROR: Could not write %s\n", f->path);
  return false;
}

void Font_file_abandon(font_file* f) { Replace_abandon(&f->rf); }
