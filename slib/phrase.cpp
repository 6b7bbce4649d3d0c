// Phrase texts (see phrase.h).
#include "slib/phrase.h"

#include <cstdio>
#include <string>

// Finds display texts through the installed readers and falls back step by step: a list value
// becomes a phrase id, then the text in the given language, the current language, or a placeholder
// such as "phrase 12".
const char* (*phrase_reader)(int id) = nullptr;

const char* Get_phrase(int id) {
  if (id < 0 || id > MAX_PHRASE_ID) id = 0;
  if (phrase_reader)
    if (const char* text = phrase_reader(id)) return text;
  static std::string texts[MAX_PHRASE_ID + 1];
  std::string& t = texts[id];
  // Built once and then left unchanged, so pointers already handed out stay valid.
  if (t.empty()) {
    char buf[24];
    snprintf(buf, sizeof buf, "phrase %d", id);
    t = buf;
  }
  return t.c_str();
}

const char* (*phrase_lang_reader)(int id, int lang) = nullptr;
int (*list_phrase_id_reader)(int list, int value) = nullptr;

const char* Get_phrase_lang(int id, int lang) {
  if (id < 0 || id > MAX_PHRASE_ID) id = 0;
  if (phrase_lang_reader)
    if (const char* text = phrase_lang_reader(id, lang)) return text;
  return Get_phrase(id);
}

const char* Get_list_phrase_lang(int list, int value, int lang) {
  return Get_phrase_lang(list_phrase_id_reader ? list_phrase_id_reader(list, value) : 0, lang);
}
