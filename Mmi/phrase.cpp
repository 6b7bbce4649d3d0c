// Phrase texts. The phrase table is not loaded yet: every phrase reads as a
// visible placeholder naming its id.
#include "Mmi/phrase.h"

#include <cstdio>
#include <string>

const char* Get_phrase(int id) {
  static std::string texts[MAX_PHRASE_ID + 1];
  if (id < 0 || id > MAX_PHRASE_ID) id = 0;
  std::string& t = texts[id];
  if (t.empty()) {
    char buf[24];
    snprintf(buf, sizeof buf, "phrase %d", id);
    t = buf;
  }
  return t.c_str();
}
