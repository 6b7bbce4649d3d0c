// The value side of the screen functions: the visibility and value
// dispatchers, and the formatting of a field's value into the text drawn in
// its width. Editors and the core both read fields through them.
#include "Mmi/edit/fld_format.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/pnums.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/edit_text.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/moi_tables.h"
#include "Mmi/text/list_phrases.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/util.h"

// Turns a field's value into the text the panel draws. Ids are dispatched by range through the
// object table. Call_get_func presets edit_state.fld_val_buf, lets the field's get function fill
// it, then has Format_fld_value render it by token and justify it into edit_state.disp_text_buf.
// All of this works on edit_state.global_v_fld, so that pointer has to be set to the field before
// the calls.
fld_dispatch_links fld_dispatch_link;

bool Moi_id_in(int id, int first, int last) { return id >= first && id <= last; }

const moi_slot* Moi_fn_slot(int id) {
  const int i = Moi_slot_index(id);
  return i < 0 ? nullptr : &moi_table[i];
}

// True says only that the id was in range; an id whose slot is absent or has no function still
// returns true.
bool Run_moi_fn(int id, int first, int last) {
  if (!Moi_id_in(id, first, last)) return false;
  const moi_slot* s = Moi_fn_slot(id);
  if (s && s->fn) s->fn(id);
  return true;
}

namespace {

// An object without a visibility function counts as visible.
uint8_t Run_vif(int id, int arg) {
  const moi_slot* s = Moi_fn_slot(id);
  return (s && s->vif) ? s->vif(arg) : 1;
}

// Clears what the previous field left, so a get function that sets only part of the record leaves
// no stale value, limit or hook behind. The limits start at the full int32 range, which means
// unlimited until the function narrows them.
void Preset_fld_val() {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  edit_state.fld_val_buf.min = FLD_MIN_PRESET;
  edit_state.fld_val_buf.max = FLD_MAX_PRESET;
  edit_state.fld_val_buf.value = 0;
  edit_state.fld_val_buf.edit_hook = nullptr;
  edit_state.fld_val_buf.text[0] = '\0';
}

void Set_text(const char* t) {
  Str_copy_mb(edit_state.fld_val_buf.text, t ? t : "", sizeof edit_state.fld_val_buf.text - 1);
}

// A phrase of 0 means the field names no list: the list is then looked up from its parameter
// number, except for a dynamic list.
void List_text(const v_fld* f) {
  int list = f->phrase;
  if (list == 0) {
    if (f->token == TKN_DYNLIST) return;  // the get function's text stays
    list = Db_list_id(f->pnum, 1);
  }
  // A state the list has no element for keeps the get function's own text
  // (the service lines' "Auto-On", "Off (Locked)" ...).
  if (Get_list_phrase_id(list, edit_state.fld_val_buf.value) == 0 && edit_state.fld_val_buf.text[0])
    return;
  Set_text(Get_list_phrase(list, edit_state.fld_val_buf.value));
}

}  // namespace

bool Call_vis_func(int id) {
  if (!Moi_id_in(id, FIRST_VIF, FIRST_GEF - 1)) return true;
  return Run_vif(id, id) != 0;
}

bool Call_get_func(int id) {
  // The preset has to come first, since the get function writes into the same buffer.
  Preset_fld_val();
  const bool is_get = Moi_id_in(id, FIRST_GEF, FIRST_PUF - 1);
  v_fld* f = edit_state.global_v_fld;
  // The mask keeps the index within 0..15. An icon field returns before Format_fld_value, so
  // disp_text_buf is not rewritten for it.
  if (f && is_tkn_icon[f->token & 15]) {
    edit_state.fld_val_buf.kind = KIND_ICON;
    if (is_get) Run_moi_fn(id, FIRST_GEF, FIRST_PUF - 1);
    return is_get;
  }
  // Set ahead of the get function, so a text_artwork that function sets itself stands.
  if (f && (f->justify == 3 || f->justify == 4)) lcd_state.text_artwork = f->justify;
  if (is_get) Run_moi_fn(id, FIRST_GEF, FIRST_PUF - 1);
  else if (f && f->token == TKN_STRING && f->phrase) Set_text(Get_phrase(f->phrase));
  Format_fld_value();
  return is_get;
}

// Rewrites fld_val_buf.text from the value for the tokens below, then justifies it. With no
// current field nothing changes, disp_text_buf included.
void Format_fld_value() {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  fld_val_rec& b = edit_state.fld_val_buf;
  char t[64];
  switch (f->token) {
    // The comma expression makes snprintf fill t before t is passed on.
    case TKN_INT: Set_text((snprintf(t, sizeof t, "%d", b.value), t)); break;
    case TKN_FLOAT: Set_text((snprintf(t, sizeof t, "%-1.1f", Fld_float(b)), t)); break;
    case TKN_BDPT: {
      bp_addr a{};
      Db_bp_from_code(&a, PT_ANY, b.value & 0xFFFF);
      Set_text(Db_bp_text(&a));
      break;
    }
    case TKN_TIME: {
      char d[DATE_TEXT_SIZE];
      const int fmt_d = Db_getval(syst_mmiunits_date), fmt_t = Db_getval(syst_mmiunits_time);
      date_time dt{};
      // The field's width decides what the value means. Above 8 it is a count of seconds, and 0 is
      // replaced by the current time in the buffer itself. Otherwise it is hours * 100 + minutes,
      // so 1345 gives 13:45, with today's date filling the rest of the record.
      if (f->width > 8) {
        if (b.value == 0) b.value = static_cast<int32_t>(Secs_of_date(nullptr));
        Date_of_secs(&dt, static_cast<uint32_t>(b.value));
      } else {
        Get_date_time(&dt);
        dt.hour = static_cast<uint8_t>(b.value / 100 % 24);
        dt.minute = static_cast<uint8_t>(b.value % 100 % 60);
        dt.second = 0;
      }
      Format_date_time(d, &dt, f->width, fmt_d, fmt_t);
      Set_text(d);
      break;
    }
    case TKN_DURATION: {
      // Widened to 64 bits before the sign is turned, as INT32_MIN has no positive int32. The
      // value is hours * 100 + minutes: -130 becomes "-01:30".
      const int64_t a = b.value < 0 ? -static_cast<int64_t>(b.value) : b.value;
      snprintf(t, sizeof t, "%c%02lld:%02lld", b.value < 0 ? '-' : '+',
               static_cast<long long>(a / 100), static_cast<long long>(a % 100));
      Set_text(t);
      break;
    }
    case TKN_ONOFF_STR:
      Onoff_str_text(b.text, b.value, f->width, f->phrase ? Get_phrase(f->phrase) : "");
      break;
    case TKN_MASKED:
      // Neither the code nor its length shows.
      Set_text("****");
      break;
    case TKN_LIST:
    case TKN_DYNLIST: List_text(f); break;
    default: break;  // the get function's text as it left it
  }
  Justify_fld_text(edit_state.disp_text_buf, b.text, f->justify, f->width);
}

// Codes 1, 3 and 4 centre, 2 sets right, the others left. Codes 5 and 6 put their marker in the
// last column, 7 and 8 right after the text. "Name" in width 8 gives "Name...?" for code 6 and
// "Name?   " for code 8. dst needs width + 1 bytes, 41 at most.
int Justify_fld_text(char* dst, const char* text, int code, int width) {
  if (width < 1) width = 1;
  if (width > 40) width = 40;
  char marker = 0;
  switch (code) {
    case 5:
    case 7: marker = ':'; break;
    case 6:
    case 8: marker = '?'; break;
    default: break;
  }
  char copy[48];
  // With a marker the text gets one character less, so the marker never overwrites it.
  int n = Str_copy_mb(copy, text ? text : "", marker ? width - 1 : width);
  if (n > 0 && copy[n - 1] == ' ') n--;
  if (n < width) {
    const char fill = code == 6 ? '.' : ' ';
    int e = 0;
    // An odd remainder goes to the right: three characters in width 6 get one space before and two
    // after.
    if (code == 1 || code == 3 || code == 4) e = (width - n) / 2;
    if (code == 2) e = width - n;
    memset(dst, ' ', static_cast<size_t>(e));
    memcpy(dst + e, copy, static_cast<size_t>(n));
    memset(dst + e + n, fill, static_cast<size_t>(width - n - e));
  } else {
    memcpy(dst, copy, static_cast<size_t>(width));
  }
  dst[width] = '\0';
  if (marker) {
    if (code == 5 || code == 6 || n >= width) dst[width - 1] = marker;
    else dst[n] = marker;
  }
  return marker;
}
