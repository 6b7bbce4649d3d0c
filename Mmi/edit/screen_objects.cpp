// Start-up of the screen objects (see screen_objects.h).
#include "Mmi/edit/screen_objects.h"

#include <cstdint>

#include "Database/engine/db.h"
#include "Mmi/draw/code_map.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "slib/phrase.h"

namespace {

bool built = false;
const void* list_recs[NUM_LISTS];

const char* List_text(uint16_t list, int32_t value) { return Get_list_phrase(list, value); }

}  // namespace

void Init_moi_names() {
  if (built) return;
  built = true;
  Build_code_map();
  Build_phrase_table();
  Build_moi_names();
  // The lower layers read phrases and list texts through these.
  for (int i = 0; i < NUM_LISTS; ++i) list_recs[i] = Get_list_rec(FIRST_LIS + i);
  Db_set_text_lists(list_recs, NUM_LISTS);
  Db_list_text_hook = List_text;
  phrase_reader = Phrase_text_current;
  phrase_lang_reader = Get_phrase_in_lang;
  list_phrase_id_reader = Get_list_phrase_id;
}
