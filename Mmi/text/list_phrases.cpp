// List-entry and object texts (see list_phrases.h).
#include "Mmi/text/list_phrases.h"

#include <cstdio>

#include "Mmi/objects/moi.h"
#include "Mmi/text/phrases.h"

// Finds the display text of object ids and list values: ids below FIRST_VIF and list values are
// looked up as phrases, higher ids in the name table mo_id.
char* Get_moi_text(char* dst, size_t size, int id) {
  if (size == 0) return dst;
  const char* t;
  if (id == 0) t = "(none)";
  else if (id < 0 || id > MOI_MAX) t = "?";
  else if (id < FIRST_VIF) t = Get_phrase_in_lang(id, Current_language());
  else {
    // Has to come before mo_id is read.
    Build_moi_names();
    t = mo_id[id];
  }
  snprintf(dst, size, "%s", t);
  return dst;
}

const char* Get_list_phrase(int list, int value) {
  return Get_phrase_in_lang(Get_list_phrase_id(list, value), Current_language());
}

const char* Get_list_phrase_in_lang(int list, int value, int lang) {
  return Get_phrase_in_lang(Get_list_phrase_id(list, value), lang);
}
