// The audit trail: capture of the lines that give an edit its meaning, the
// entry's byte form, the writer through the ring's on-put hook, and the
// readers the audit screens page with.
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/edit/msg_show.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrase_format.h"
#include "Mmi/text/phrases.h"
#include "slib/datetime.h"
#include "slib/phrase.h"

namespace {

constexpr int VIF_HIDDEN_VALUE = 4709;
constexpr int PUF_LANGUAGE = 5794;
// Runs of 2 to 25 blanks are stored as their length. That keeps 1 free as the line separator and
// 26 to 31 as language marks, so a higher limit would make the body ambiguous.
constexpr int MAX_RUN = 25;

int capture_row = -1, capture_col = 0, capture_width = 0;  // the edited field

void Blank_buffer() {
  for (auto& lang : edit_state.audit_text)
    for (auto& line : lang) {
      memset(line, ' ', 40);
      line[40] = '\0';
    }
  // A zero first byte is the mark of an unused line, the one thing Line_used and the test for a
  // captured language look at.
  for (auto& lang : edit_state.audit_text)
    for (auto& line : lang) line[0] = '\0';
}

void Put_at(char* line, int col, const char* text, int width) {
  // The first write turns the whole line to blanks, so a text that starts further right has no
  // zero byte in front of it and the line counts as used.
  if (line[0] == '\0') {
    memset(line, ' ', 40);
    line[40] = '\0';
  }
  for (int i = 0; i < width && col + i < 40 && text[i]; i++) line[col + i] = text[i];
}

// One screen row as drawn: fixed texts, then the visible variable fields.
void Render_row(char* line, int row, int first_f, int last_f) {
  memset(line, ' ', 40);
  line[40] = '\0';
  char t[48];
  for (int i = first_f; i < last_f; i++) {
    const f_fld& f = edit_state.f_flds[i];
    // Phrases 1 to 3 are group marks that Find_markers reads, not text to show.
    if (f.row != row || f.phrase <= 3) continue;
    Justify_fld_text(t, Get_phrase(f.phrase), f.justify, f.width);
    Put_at(line, f.col, t, f.width);
  }
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.row != row || is_tkn_icon[f.token & 15]) continue;
    // The field is made current before its visibility and get functions are called; End_capture
    // puts the edited field back.
    edit_state.global_v_fld = &f;
    if (!Call_vis_func(f.vif)) continue;
    // A masked value draws as dashes; its label (same condition) stays readable.
    if (f.vif == VIF_HIDDEN_VALUE && f.phrase == 0) {
      memset(t, '-', f.width);
    } else {
      Call_get_func(f.gef);
      // Copied without an ending zero, so Put_at must be given the width to know where to stop.
      memcpy(t, edit_state.disp_text_buf, f.width);
    }
    Put_at(line, f.col, t, f.width);
  }
}

bool Lang_captured(int lang, const v_fld* f) {
  // Language 0 is always taken, as Line_used and the unchanged-value test look at its lines.
  if (lang == 0 || lang == Current_language()) return true;
  if (Db_getval(audt_lang_enabl, lang)) return true;
  // While a language setting itself is edited every language is captured. Ready-made messages pass
  // no field and skip this rule.
  return f && (f->puf == PUF_LANGUAGE || f->pnum == audt_lang_enabl);
}

// Marker rows above the field: [1], [2] the uppermost phrase-1 rows, [3] and
// [4] the rows of the innermost open groups.
struct marker_rows {
  int row[5], col[5];
};

// Only marks above the field's row count, and a line without a marker keeps row -1. The two
// uppermost phrase-1 rows are kept in order as they come: 9, 4, 6 end as 4 and 6.
marker_rows Find_markers(int field_row, int first_f, int last_f) {
  marker_rows m{};
  for (int i = 1; i <= 4; i++) m.row[i] = -1;
  struct mk {
    int row, col, kind;
  } opens[24];
  int n = 0;
  for (int i = first_f; i < last_f; i++) {
    const f_fld& f = edit_state.f_flds[i];
    if (f.row >= field_row || f.phrase < 1 || f.phrase > 3) continue;
    if (f.phrase == 1) {
      if (m.row[1] < 0 || f.row < m.row[1]) {
        m.row[2] = m.row[1];
        m.col[2] = m.col[1];
        m.row[1] = f.row;
        m.col[1] = f.col;
      } else if (m.row[2] < 0 || f.row < m.row[2]) {
        m.row[2] = f.row;
        m.col[2] = f.col;
      }
      continue;
    }
    int r = f.row;
    // A group opened in the last column belongs to the row below it, or two below when it stands
    // on row 2.
    if (f.phrase == 2 && f.col == 39) r = f.row == 2 ? f.row + 2 : f.row + 1;
    // A group that opens on the row directly above the field is left out.
    if (f.phrase == 2 && r == field_row - 1) continue;
    if (n < 24) opens[n++] = {r, f.col, f.phrase};
  }
  // Walk in row and column order: the rows where nesting first reaches
  // levels 1 and 2 of the groups still open at the field.
  for (int i = 1; i < n; i++)
    for (int j = i;
         j > 0 && (opens[j].row < opens[j - 1].row ||
                   (opens[j].row == opens[j - 1].row && opens[j].col < opens[j - 1].col));
         j--) {
      const mk x = opens[j];
      opens[j] = opens[j - 1];
      opens[j - 1] = x;
    }
  // Phrase 2 opens a group and phrase 3 closes one. Opening at rows 3 and 5, closing at 7 and
  // opening at 8 leaves level 1 at row 3 and level 2 at row 8.
  int level = 0, at[3] = {-1, -1, -1}, atc[3] = {0, 0, 0};
  for (int i = 0; i < n; i++) {
    if (opens[i].kind == 2) {
      level++;
      if (level <= 2) {
        at[level] = opens[i].row;
        atc[level] = opens[i].col;
      }
    } else if (level > 0) {
      // Closing forgets the row of that level, so a finished group above the field leaves no
      // heading. A close without an open group is ignored.
      if (level <= 2) at[level] = -1;
      level--;
    }
  }
  m.row[4] = at[1];
  m.col[4] = atc[1];
  m.row[3] = at[2];
  m.col[3] = atc[2];
  return m;
}

// Lines of one language coded as the entry stores them.
int Encode_line(uint8_t* out, int max, const char* src, bool outer) {
  char l[41];
  memcpy(l, src, 41);
  l[40] = '\0';
  int end = static_cast<int>(strlen(l));
  while (end > 0 && l[end - 1] == ' ') end--;
  int i = 0, n = 0;
  // Heading lines lose their indentation and have inner runs of blanks cut to one; the other lines
  // keep their spacing as run lengths.
  if (outer)
    while (i < end && l[i] == ' ') i++;
  while (i < end && n < max) {
    if (l[i] != ' ') {
      out[n++] = static_cast<uint8_t>(l[i++]);
      continue;
    }
    int run = 0;
    while (i + run < end && l[i + run] == ' ') run++;
    i += run;
    if (outer) {
      out[n++] = ' ';
      continue;
    }
    // Thirty blanks become the bytes 25 and 5. A single one stays a space, because byte 1 would
    // read as the end of the line.
    while (run > 0 && n < max) {
      const int k = run > MAX_RUN ? MAX_RUN : run;
      out[n++] = k == 1 ? ' ' : static_cast<uint8_t>(k);
      run -= k;
    }
  }
  return n;
}

// Language 0 decides which lines exist, so the same line numbers are stored for every language.
bool Line_used(int line) { return edit_state.audit_text[0][line][0] != '\0'; }

int Common_margin(int lang) {
  int m = 40;
  for (int line = 3; line < AUDIT_LINES; line++) {
    if (!Line_used(line) || !edit_state.audit_text[lang][line][0]) continue;
    const char* t = edit_state.audit_text[lang][line];
    int k = 0;
    while (k < 40 && t[k] == ' ') k++;
    if (k < 40 && k < m) m = k;
  }
  return m == 40 ? 0 : m;
}

int Conn() { return (mmi_link.uconn ? mmi_link.uconn() : 0) + 1; }

int32_t Block_number(int32_t b) { return b < 1 || b > AUDIT_BLOCKS ? 1 : b; }

// A number outside the ring reads as zeros, which the readers take for an unwritten block.
void Read_block(int b, uint8_t out[AUDIT_BLOCK_SIZE]) {
  memset(out, 0, AUDIT_BLOCK_SIZE);
  if (b >= 1 && b <= AUDIT_BLOCKS) Db_geta(out, audt_blocks, b);
}

bool Starts_entry(int b) {
  uint8_t blk[AUDIT_BLOCK_SIZE];
  Read_block(b, blk);
  return blk[0] == 0xFF;
}

void Fill_line(int lang, int line, const char* text) {
  char* l = edit_state.audit_text[lang][line];
  memset(l, ' ', 40);
  l[40] = '\0';
  for (int i = 0; i < 40 && text[i]; i++) l[i] = text[i];
}

void Set_value_line(int lang, const v_fld* f) {
  char* l = edit_state.audit_text[lang][6];
  memset(l, ' ', 40);
  l[40] = '\0';
  char t[48];
  if (f->vif == VIF_HIDDEN_VALUE) {
    memset(t, '*', f->width);
  } else {
    // Either reads the stored value back through the field's get function or formats the one in
    // the value buffer.
    if (edit_state.reget_audit_val) {
      Call_get_func(f->gef);
    } else {
      Format_fld_value();
    }
    memcpy(t, edit_state.disp_text_buf, f->width);
  }
  Put_at(l, f->col, t, f->width);
}

// Puts back what a capture changed and notes the field it was taken for.
void End_capture(const fld_val_rec& saved, uint8_t lang, v_fld* f) {
  sram_language = lang;
  edit_state.fld_val_buf = saved;
  edit_state.global_v_fld = f;
  capture_row = f->row;
  capture_col = f->col;
  capture_width = f->width;
  edit_state.getting_audit_text = 0;
}

}  // namespace

int Encode_audit_lines(uint8_t* out, int max, int lang) {
  int n = 0, last = -1;
  // The last used line is found first because separators go between lines and none follows the
  // last.
  for (int line = 0; line < AUDIT_LINES; line++)
    if (Line_used(line)) last = line;
  const int margin = Common_margin(lang);
  for (int line = 0; line <= last && n < max; line++) {
    if (!Line_used(line)) continue;
    const bool outer = line <= 2;
    const char* src = edit_state.audit_text[lang][line][0] ? edit_state.audit_text[lang][line] : "";
    char shifted[41] = {};
    if (!outer && src[0]) {
      snprintf(shifted, sizeof shifted, "%s", src + margin);
      src = shifted;
    }
    n += Encode_line(out + n, max - n, src, outer);
    if (line != last && n < max) out[n++] = 1;
  }
  return n;
}

void Capture_audit_screen() {
  const bool other_dialog = edit_state.dialog_screen && Dialog_number() != SCR_99_0002;
  if (other_dialog) edit_state.audit_mode = 1;
  const int top = other_dialog ? edit_state.dlg_y : 2;
  v_fld* f = edit_state.global_v_fld;
  // Mode 1 needs edit_mode 255 while mode 2 passes without it; icon fields are never captured.
  // Mode 0 then tells Write_audit_entry that there is nothing to write.
  if (edit_state.audit_mode == 0 || (edit_state.audit_mode == 1 && edit_state.edit_mode != 255) ||
      !f || is_tkn_icon[f->token & 15]) {
    edit_state.audit_mode = 0;
    return;
  }
  edit_state.getting_audit_text = 1;
  Blank_buffer();
  // Showing the other fields runs their get functions, so the value being edited is set aside and
  // restored by End_capture.
  const fld_val_rec saved = edit_state.fld_val_buf;
  v_fld* const saved_fld = edit_state.global_v_fld;
  const uint8_t saved_lang = sram_language;
  const int first_f = edit_state.dialog_screen ? edit_state.dlg_f_fld_offset : 0,
            last_f = Num_f_flds();
  const marker_rows m = Find_markers(f->row, first_f, last_f);
  const int rows[AUDIT_LINES] = {top, m.row[1], m.row[2], m.row[3], m.row[4], f->row, -1};
  for (int lang = 0; lang < AUDIT_LANGS; lang++) {
    if (!Lang_captured(lang, f)) continue;
    sram_language = static_cast<uint8_t>(lang);
    for (int line = 0; line < 6; line++) {
      if (rows[line] < 0) continue;
      Render_row(edit_state.audit_text[lang][line], rows[line], first_f, last_f);
      // What stands left of the marker on a heading row lies outside that group, so it is blanked.
      if (line >= 1 && line <= 4)
        for (int c = 0; c < m.col[line] && c < 40; c++) edit_state.audit_text[lang][line][c] = ' ';
    }
    // Line 0 marks the language as captured even when its row is blank.
    if (edit_state.audit_text[lang][0][0] == ' ') edit_state.audit_text[lang][0][0] = ' ';
  }
  End_capture(saved, saved_lang, saved_fld);
}

void Capture_audit_grid() {
  v_fld* f = edit_state.global_v_fld;
  if (edit_state.edit_mode != 255 || !f || is_tkn_icon[f->token & 15]) {
    edit_state.audit_mode = 0;
    return;
  }
  edit_state.audit_mode = 1;
  edit_state.getting_audit_text = 1;
  Blank_buffer();
  const fld_val_rec saved = edit_state.fld_val_buf;
  const uint8_t saved_lang = sram_language;
  const int user_names = Db_getval(octl_gn_user_enable, edit_state.cur_dim[DK_OCTL]);
  for (int lang = 0; lang < AUDIT_LANGS; lang++) {
    if (!Lang_captured(lang, f)) continue;
    sram_language = static_cast<uint8_t>(lang);
    Fill_line(lang, 0, edit_state.grid_audit.alt_name[0] ? edit_state.grid_audit.alt_name : " ");
    char name[41] = "";
    if (hook_link.device_parm_name)
      hook_link.device_parm_name(edit_state.grid_audit.alt_fn, edit_state.grid_audit.alt_parm,
                                 user_names, name, sizeof name);
    if (name[0]) Fill_line(lang, 1, name);
    // The dialog's own fields as they stand before the put.
    char* values = edit_state.audit_text[lang][2];
    for (int i = edit_state.dlg_v_fld_offset; i < Num_v_flds(); i++) {
      v_fld& v = edit_state.v_flds[i];
      if (is_tkn_icon[v.token & 15]) continue;
      edit_state.global_v_fld = &v;
      if (!Call_vis_func(v.vif)) continue;
      Call_get_func(v.gef);
      Put_at(values, v.col, edit_state.disp_text_buf, v.width);
    }
  }
  End_capture(saved, saved_lang, f);
}

void Format_audit_time(char* dst, const uint8_t* date, int width) {
  date_time dt{};
  dt.year = date[0];
  dt.month = date[1];
  dt.day = date[2];
  dt.hour = date[3];
  dt.minute = date[4];
  // The stored year has two digits, so 24 is shown as 2024.
  dt.century = 20;
  if (Check_date(&dt)) Date_of_secs(&dt, Secs_of_date(&dt));  // the weekday
  Format_date_time(dst, &dt, width, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
}

// Step 0 means an item was added, a positive step pages towards the newest and a negative one
// towards the oldest. Slots run from 1 to capacity and 0 means no item.
void Page_circular_list() {
  circ_list_rec& r = edit_state.undo_ring;
  if (!r.first_show && !r.move) return;
  if (r.capacity < 1) r.capacity = 1;
  auto next = [](int row) { return row >= edit_state.undo_ring.capacity ? 1 : row + 1; };
  const int step = r.step;
  // Taken once, so the same request does not page again on the next call.
  r.step = 0;
  if (step == 0) {
    const int was = r.newest;
    r.newest = next(r.newest);
    r.current = r.newest;
    // The mark stays on the oldest slot once the ring is full. With capacity 5 and the mark at 1,
    // the step from 5 to 1 moves it to 2, and the next one, reaching 2, moves it to 3.
    if (was != 0 && r.newest == 1 && r.mark < 2) r.mark = 2;
    else if (r.newest == r.mark && was != 0) r.mark = next(r.mark);
    if (r.first_show) r.first_show(r.newest);
    return;
  }
  if (step > 0) {
    for (int i = 0; i < step && r.current != r.newest; i++) r.current = next(r.current);
    // Arriving at the newest item leads back to the initial screen.
    if (r.current == r.newest) edit_state.pending_location = edit_state.scr_hdr.initial;
  } else {
    for (int i = 0; i < -step; i++) {
      // Going back past the oldest item also leaves for the initial screen, and move is then
      // called with 0.
      if (r.current == r.mark || r.current == 0) {
        r.current = 0;
        edit_state.pending_location = edit_state.scr_hdr.initial;
        break;
      }
      r.current = r.current <= 1 ? r.capacity : r.current - 1;
    }
  }
  if (r.move) r.move(r.current);
}

// Returns 1 when an entry was stored and 0 when there was nothing to store. Mode 3 entries skip
// the value line and go straight to the encoding.
int Write_audit_entry() {
  if (edit_state.audit_mode == 0) {
    edit_state.audit_mode = edit_state.audit_arrival_mode;
    return 0;
  }
  v_fld* f = edit_state.global_v_fld;
  if (edit_state.audit_mode == 1 || edit_state.audit_mode == 2) {
    if (!f) return 0;
    const uint8_t saved_lang = sram_language;
    const fld_val_rec saved = edit_state.fld_val_buf;
    for (int lang = 0; lang < AUDIT_LANGS; lang++) {
      if (!edit_state.audit_text[lang][0][0]) continue;
      sram_language = static_cast<uint8_t>(lang);
      edit_state.global_v_fld = f;
      // Making the value line can change the buffer, so each language starts from the same saved
      // value.
      edit_state.fld_val_buf = saved;
      Set_value_line(lang, f);
    }
    sram_language = saved_lang;
    edit_state.fld_val_buf = saved;
    edit_state.global_v_fld = f;
    const char* before = edit_state.audit_text[0][5];
    const char* after = edit_state.audit_text[0][6];
    // Only the field's own cells are compared, in language 0; equal text means no change and no
    // entry.
    if (before[0] && memcmp(before + f->col, after + f->col, f->width) == 0) {
      edit_state.audit_mode = edit_state.audit_arrival_mode;
      return 0;
    }
  }
  uint8_t body[AUDIT_LANGS * 300];
  int n = 0;
  for (int lang = 0; lang < AUDIT_LANGS; lang++) {
    if (!edit_state.audit_text[lang][0][0]) continue;
    // Marks where another language begins: language 1 is byte 31, language 2 byte 30. Language 0
    // comes first without a mark.
    if (lang != 0) body[n++] = static_cast<uint8_t>(32 - lang);
    // One byte is held back for the mark of the next language.
    n += Encode_audit_lines(body + n, static_cast<int>(sizeof body) - n - 1, lang);
  }
  // The number is kept to the 16 bits the head has room for, so 65535 is followed by 0.
  const int32_t anum = (Db_getval(audu_final_anum, 1) + 1) & 0xFFFF;
  int32_t user = Db_getval(syst_auth_acct_level, Conn());
  // The flag names another account for one entry only and is cleared as it is used.
  if (edit_state.bQuillchange) {
    user = edit_state.bQuillauth << 8 | edit_state.bQuillacct;
    edit_state.bQuillchange = 0;
  }
  // The head holds the mark 0xFF, entry number, date, time, user and origin of the connection.
  // Time is stored as hour and minute: 1435 becomes 14 and 35.
  uint8_t blk[AUDIT_BLOCK_SIZE] = {
      0xFF,
      static_cast<uint8_t>(anum >> 8),
      static_cast<uint8_t>(anum),
      static_cast<uint8_t>(Db_getval(syst_current_year) % 100),
      static_cast<uint8_t>(Db_getval(syst_current_month)),
      static_cast<uint8_t>(Db_getval(syst_current_day)),
      static_cast<uint8_t>(Db_getval(syst_current_time) / 100),
      static_cast<uint8_t>(Db_getval(syst_current_time) % 100),
      static_cast<uint8_t>(user >> 8),
      static_cast<uint8_t>(user),
      static_cast<uint8_t>(Db_getval(syst_connect_origin, Conn())),
  };
  // The next block number is read afresh for every put and is not advanced here, so the put itself
  // has to move it on; otherwise the body would overwrite the head.
  QX_puta(blk, audt_blocks, Block_number(Db_getval(audt_next_bnum)));
  for (int i = 0; i < n; i += AUDIT_BLOCK_SIZE) {
    // Zeros fill the rest of the last block and show Audit_entry_rows where the body ends.
    memset(blk, 0, sizeof blk);
    memcpy(blk, body + i, static_cast<size_t>(n - i < AUDIT_BLOCK_SIZE ? n - i : AUDIT_BLOCK_SIZE));
    QX_puta(blk, audt_blocks, Block_number(Db_getval(audt_next_bnum)));
  }
  edit_state.audit_mode = edit_state.audit_arrival_mode;
  return 1;
}

namespace {

// An entry written from inside a put (a phrase entry, ready lines) keeps the
// capture of the edit that waits for its own entry.
struct pending_capture {
  uint8_t mode = edit_state.audit_mode;
  bool kept = mode == 1 || mode == 2;
  char text[AUDIT_LANGS][AUDIT_LINES][41];
  pending_capture() {
    if (kept) memcpy(text, edit_state.audit_text, sizeof text);
  }
  // Runs after Write_audit_entry has reset the mode, so the waiting edit finds its lines and mode
  // as they were.
  ~pending_capture() {
    if (!kept) return;
    memcpy(edit_state.audit_text, text, sizeof text);
    edit_state.audit_mode = mode;
  }
};

}  // namespace

void Audit_lines(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5) {
  // Has to be made before Blank_buffer, which would otherwise wipe the capture it is to keep.
  const pending_capture keep;
  Blank_buffer();
  const char* texts[5] = {t1, t2, t3, t4, t5};
  for (int lang = 0; lang < AUDIT_LANGS; lang++) {
    if (!Lang_captured(lang, nullptr)) continue;
    int line = 0;
    for (const char* t : texts)
      if (t && t[0]) Fill_line(lang, line++, t);
    if (line == 0) Fill_line(lang, 0, " ");
  }
  edit_state.audit_mode = 3;
  Write_audit_entry();
}

void Audit_phrase(int phrase, int32_t arg, const char* second) {
  const pending_capture keep;
  Blank_buffer();
  const uint8_t saved = sram_language;
  for (int lang = 0; lang < AUDIT_LANGS; lang++) {
    if (!Lang_captured(lang, nullptr)) continue;
    // Get_phrase is called under each captured language in turn; the user's language is put back
    // before the entry is written.
    sram_language = static_cast<uint8_t>(lang);
    char t[96];
    Phrase_format(t, sizeof t, Get_phrase(phrase), arg);
    Fill_line(lang, 0, t[0] ? t : " ");
    if (second && second[0]) Fill_line(lang, 1, second);
  }
  sram_language = saved;
  edit_state.audit_mode = 3;
  Write_audit_entry();
}

void Set_audit_value_line(int phrase, const char* text) {
  const uint8_t saved = sram_language;
  for (int lang = 0; lang < AUDIT_LANGS; lang++) {
    if (!edit_state.audit_text[lang][0][0]) continue;
    sram_language = static_cast<uint8_t>(lang);
    char t[96];
    Phrase_format(t, sizeof t, Get_phrase(phrase), text);
    Fill_line(lang, 6, t);
  }
  sram_language = saved;
}

void Audit_install() {
  fld_dispatch_link.screen_auth = [] { return static_cast<int>(edit_state.scr_hdr.auth); };
  fld_dispatch_link.capture_audit = [] {
    if (Is_grid_edit_screen()) Capture_audit_grid();
    else Capture_audit_screen();
  };
  fld_dispatch_link.write_audit = [] { Write_audit_entry(); };
}

// Bytes 0x01 and 0x2C give entry 300; a null pointer or a block that is not a head gives 0.
int Get_audit_number(const uint8_t* b) { return b && b[0] == 0xFF ? b[1] << 8 | b[2] : 0; }

// Steps over body blocks to the next head, going round the ring's end at most once. An unwritten
// block ends the search, and 0 means no entry.
int Next_audit_entry(int b) {
  if (b < 1 || b > AUDIT_BLOCKS) return 0;
  bool wrapped = false;
  for (int i = 0; i < AUDIT_BLOCKS; i++) {
    if (++b > AUDIT_BLOCKS) {
      if (wrapped) return 0;
      wrapped = true;
      b = 1;
    }
    uint8_t blk[AUDIT_BLOCK_SIZE];
    Read_block(b, blk);
    if (blk[0] == 0) return 0;
    if (blk[0] == 0xFF) return b;
  }
  return 0;
}

int Prev_audit_entry(int b) {
  if (b < 1 || b > AUDIT_BLOCKS) return 0;
  bool wrapped = false;
  for (int i = 0; i < AUDIT_BLOCKS; i++) {
    if (--b < 1) {
      if (wrapped) return 0;
      wrapped = true;
      // From block 1 the search goes on at the last block; in a ring not yet filled that one is
      // unwritten and ends it.
      b = AUDIT_BLOCKS;
    }
    uint8_t blk[AUDIT_BLOCK_SIZE];
    Read_block(b, blk);
    if (blk[0] == 0) return 0;
    if (blk[0] == 0xFF) return b;
  }
  return 0;
}

// The next block to write lies just after the newest entry, so its head is the first one found
// going back.
int Get_newest_audit_entry() { return Prev_audit_entry(Block_number(Db_getval(audt_next_bnum))); }

int Get_oldest_audit_entry() {
  // In a wrapped ring the oldest blocks follow the next one to write. Body blocks whose head is
  // already overwritten are passed over.
  if (Db_getval(audt_is_wrapped)) return Next_audit_entry(Block_number(Db_getval(audt_next_bnum)));
  return Starts_entry(1) ? 1 : 0;
}

int Get_audit_view_entry() {
  const int v = Db_getval(audt_view_bnum);
  // The remembered block may have been overwritten since, so it counts only while it still starts
  // an entry.
  if (v >= 1 && v <= AUDIT_BLOCKS && Starts_entry(v)) return v;
  return Db_getval(audt_view_top) ? Get_newest_audit_entry() : Get_oldest_audit_entry();
}

int Find_audit_entry(int number) {
  if (number == 0) return 0;
  int unwritten = 0;
  for (int b = 1; b <= AUDIT_BLOCKS; b++) {
    uint8_t blk[AUDIT_BLOCK_SIZE];
    Read_block(b, blk);
    // One unwritten block is tolerated; the second ends the scan.
    if (blk[0] == 0 && ++unwritten >= 2) return 0;
    if (Get_audit_number(blk) == number) return b;
  }
  return 0;
}

// Gives the screen rows of an entry: two for the head and one per body line. A body of "A", 1,
// "B", 0 takes four.
int Audit_entry_rows(int b) {
  int rows = 2;
  bool line_open = false;
  // Bytes of the body until the first language ends, the ring's end or the next entry.
  for (int i = 0; i < AUDIT_BLOCKS; i++) {
    if (++b > AUDIT_BLOCKS) b = 1;
    uint8_t blk[AUDIT_BLOCK_SIZE];
    Read_block(b, blk);
    if (blk[0] == 0xFF) break;
    for (uint8_t c : blk) {
      // The bytes 26 to 31 start another language, so only the lines of language 0 are counted.
      if (c == 0 || c == 0xFF || (c >= 26 && c <= 31)) return rows + (line_open ? 1 : 0);
      if (c == 1) {
        rows++;
        line_open = false;
      } else {
        line_open = true;
      }
    }
  }
  return rows + (line_open ? 1 : 0);
}

// Adds whole entries while they fit into 18 rows. An entry takes at least two, so nothing is tried
// above 16: 6 + 7 + 5 fills the page, while 6 + 7 + 6 stops at 13.
int Extend_audit_span_next(int b) {
  int total = Audit_entry_rows(b);
  while (total <= 16) {
    const int n = Next_audit_entry(b);
    if (!n) break;
    const int r = Audit_entry_rows(n);
    if (total + r > 18) break;
    total += r;
    b = n;
  }
  // A single entry may be longer than the page, so the result is cut to 18.
  return total > 18 ? 18 : total;
}

// The same count towards older entries, to tell how many rows a page going back will take.
int Extend_audit_span_prev(int b) {
  int total = Audit_entry_rows(b);
  while (total <= 16) {
    const int p = Prev_audit_entry(b);
    if (!p) break;
    const int r = Audit_entry_rows(p);
    if (total + r > 18) break;
    total += r;
    b = p;
  }
  return total > 18 ? 18 : total;
}
