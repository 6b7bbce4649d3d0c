// Drawn decorations of the status screens (frames and lines) and the
// equipment icons that follow their equipment: animated fans and
// compressors, pattern bits and unloader pairs.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/refr_icons.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

// Draws boxes and lines straight to the display and chooses the image of equipment icons.
// Decorations take their geometry from the field, with pnum as length and bnum as height or
// offset, and are skipped when they would leave the 40 by 24 cell screen. Icon functions turn
// compressor and unloader states into an image number or a phrase; on the pattern screens the
// state is a bit of a stored pattern word, elsewhere it is mainly the live value. Pattern_bit
// links the two by giving each compressor its first bit.
constexpr int COLS = 40, ROWS = 24;

v_fld* Fld() { return edit_state.global_v_fld; }
int32_t Screen() { return Screen_number(edit_state.current_screen); }
int32_t Sg() { return edit_state.cur_dim[DK_SG]; }

// A frame or line is drawn in the field's attribute; a field without one on
// a dialog that has the cursor is drawn in colour 15.
int Colour(const v_fld& f) {
  if (f.attr == 0 && edit_state.dialog_screen &&
      edit_state.current_location >= edit_state.dlg_v_fld_offset)
    return 15;
  return f.attr;
}

// Tenths (or eighths) of a cell to pixels, rounded half up.
int Scaled(int k, int cell, int parts) { return (k * cell * 2 + parts) / (parts * 2); }

void Line(int x, int y, int dx, int dy, int style) {
  shape s{x, y, dx, dy, nullptr, style, 1, nullptr};
  Draw_lines(&s);
}

// The pattern word of a suction group's pattern n (0 outside 1..80).
int32_t Pattern(int32_t word, int32_t n) {
  if (n < 1 || n > 80) return 0;
  return Db_getval(word, Sg(), n);
}
// A position outside the 16-bit word reads as off instead of shifting by an invalid amount.
bool Bit(int32_t word, int b) { return b >= 0 && b < 16 && ((word >> b) & 1); }

// The pattern shown on a row of the pattern screen.
int32_t Pattern_screen_number(int32_t extra) {
  // Patterns come seven to a page, after pages that depend on the number of compressors. With 4
  // compressors page 8 gives (8 - 7) * 7 + extra, so extra 1 is pattern 8.
  return (screen_state.page_num - (Db_getval(rfcp_num_of_comp, Sg()) + 3)) * 7 + extra;
}
int32_t Pattern_screen_word() {
  return Call_vis_func(VIF_Show_auto_patterns) ? refr_rack_pattern1 : refr_rack_pattern2;
}
// The pattern next to the current one: the row above shows the previous.
int32_t Neighbour_pattern(bool previous) {
  const int32_t n =
      Db_getval(refr_rack_pattern1_index, IDX_CTX, edit_state.cur_dim) + (previous ? -1 : 1);
  // There is no pattern before 1, so at pattern 1 the previous row repeats it. The upper end is
  // left to Pattern, which gives 0 above 80.
  return n < 1 ? 1 : n;
}

void Unloader_icon(int a, bool next_pattern) {
  v_fld* f = Fld();
  if (!f) return;
  const int c = f->o;
  const int n = Db_getval(rfcp_num_of_unld, Sg(), c);
  // A compressor without this pair gets no icon. The field itself is changed, not just its value,
  // so its function and phrase stay cleared after this call.
  if (n < a) {
    f->vif = VIF_no_func;
    f->phrase = 0;
    return;
  }
  const int p = Pattern_bit(Sg(), c);
  bool s[2];
  for (int i = 0; i < 2; i++) {
    // The compressor's own bit is p and its unloaders follow it, so the pair starting at a = 3
    // uses bits p + 3 and p + 4.
    const int u = a + i;
    if (next_pattern) {
      s[i] =
          Bit(Pattern(refr_rack_pattern1, Neighbour_pattern(f->row == 17 || f->row == 18)), p + u);
    } else if (Screen() == SCR_01_1025) {
      s[i] = Bit(Pattern(Pattern_screen_word(), Pattern_screen_number(f->bnum + 1)), p + u);
    } else if (Screen() == SCR_04_0005) {
      // Four patterns to a page: on page 3, bnum 0 gives 0 + 12 - 11 = pattern 1.
      s[i] = Bit(Pattern(refr_rack_pattern1, f->bnum + screen_state.page_num * 4 - 11), p + u);
    } else {
      s[i] = Db_getval(digi_current_value, rfcp_unld, Sg(), c, u) != 0;
    }
  }
  // With n equal to a the pair has only one unloader, so s[1] belongs to something else and is
  // ignored.
  if (n == a) f->phrase = s[0] ? ICO_ONE_ON : ICO_ONE_OFF;
  else if (s[0]) f->phrase = s[1] ? ICO_TWO_ON_ON : ICO_TWO_ON_OFF;
  else f->phrase = s[1] ? ICO_TWO_OFF_ON : ICO_TWO_OFF_OFF;
  edit_state.fld_val_buf.value = 0;
}

}  // namespace

int Pattern_bit(int sg, int c) {
  int p = 0;
  // Each earlier compressor takes one bit plus one per unloader. If compressors 1 and 2 have 2 and
  // 0 unloaders, compressor 3 starts at bit 3 + 1 = 4.
  for (int i = 1; i < c && i <= 9; i++) p += 1 + Db_getval(rfcp_num_of_unld, sg, i);
  return p;
}

int Animated_image(int icon) {
  const icon_rec* r = Get_icon_rec(icon);
  // A missing record or an image count of 0 becomes 1, which avoids a division by zero and yields
  // image 0.
  const int n = r && r->images ? r->images : 1;
  return Db_getval(syst_current_min_sec) % n;
}

void Custom_border(int) {
  const v_fld* f = Fld();
  if (!f) return;
  int w = f->pnum, shift = 0;
  const int h = f->bnum;
  // A width above 100 carries a flag: 112 means 12 cells wide, starting one column to the right.
  if (w > 100) w -= 100, shift = 1;
  if (w == 0 || h == 0 || f->col + shift + w > COLS || f->row + h > ROWS) return;
  Draw_cell_box(f->col + shift, f->row, w, h, 1, Colour(*f), 0);
}

void Custom_horizontal_line(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const int n = f->pnum;
  int k = f->bnum;
  // Adding 100 to the offset asks for a thick line, so 105 is a thick line at offset 5.
  const bool thick = k >= 100;
  if (thick) k -= 100;
  const int cw = lcd_state.chr_w, ch = lcd_state.chr_h;
  // In the Zov style k is already in pixels; otherwise it is tenths of the cell height. With a
  // 16-pixel cell, k = 5 gives (5 * 16 * 2 + 10) / 20 = 8.
  if (!lcd_state.bZovStyle) k = Scaled(k, ch, 10);
  // The offset must stay inside the field's own cell, so a k that rounds up to the cell height
  // draws nothing.
  if (n == 0 || f->col + n > COLS || k >= ch) return;
  const int x = f->col * cw, y = f->row * ch + k, style = Colour(*f);
  Line(x, y, n * cw, 0, style);
  if (thick && !lcd_state.bZovStyle) {
    Line(x, y - 1, n * cw, 0, style);
    Line(x, y + 1, n * cw, 0, style);
  }
}

void Custom_vertical_line(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const int n = f->pnum;
  int k = f->bnum;
  const bool thick = k >= 100;
  if (thick) k -= 100;
  const int cw = lcd_state.chr_w, ch = lcd_state.chr_h;
  // Across the cell the offset is in eighths, not tenths: k = 4 in an 8-pixel cell gives 72 / 16 =
  // 4.
  if (!lcd_state.bZovStyle) k = Scaled(k, cw, 8);
  if (n == 0 || f->row + n > ROWS || k >= cw) return;
  const int x = f->col * cw + k, y = f->row * ch, style = Colour(*f);
  Line(x, y, 0, n * ch, style);
  if (thick && !lcd_state.bZovStyle) {
    Line(x - 1, y, 0, n * ch, style);
    Line(x + 1, y, 0, n * ch, style);
  }
}

void Animate_icon(int) {
  if (const v_fld* f = Fld()) edit_state.fld_val_buf.value = Animated_image(f->phrase);
}

void Animate_icon_if_on(int id) {
  v_fld* f = Fld();
  if (!f) return;
  const int p = Pattern_bit(Sg(), f->o);
  if (Screen() == SCR_01_1025) {
    // Two rows share one pattern: rows 5 and 6 both give 1, rows 7 and 8 give 2.
    edit_state.fld_val_buf.value =
        Bit(Pattern(Pattern_screen_word(), Pattern_screen_number((f->row + 1) / 2 - 2)), p);
  } else if (Screen() == SCR_04_0005) {
    // Patterns are three rows apart here: on page 3, row 8 gives 0 + 12 - 11 = pattern 1 and row
    // 11 pattern 2.
    edit_state.fld_val_buf.value = Bit(
        Pattern(refr_rack_pattern1, ((f->row + 1) / 3 - 3) + screen_state.page_num * 4 - 11), p);
  } else {
    // Loads the live value first; only a non-zero one is replaced by the moving image, so stopped
    // equipment keeps 0.
    Get_mmi_fld(id);
    if (edit_state.fld_val_buf.value != 0) edit_state.fld_val_buf.value = Animated_image(f->phrase);
  }
}

void Animate_icon_pattern(int) {
  const v_fld* f = Fld();
  if (!f) return;
  edit_state.fld_val_buf.value =
      Bit(Pattern(refr_rack_pattern1, Neighbour_pattern(f->row == 17)), Pattern_bit(Sg(), f->o));
}

void Animate_evap_cond_fan_icon(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const int32_t rk = edit_state.cur_dim[DK_RK];
  uint8_t on = 0;
  // The fan's input is preferred; its output is consulted only when Db_cgetb returns 0 for the
  // input.
  if (!Db_cgetb(&on, digi_current_value, rfcd_fan_inp, rk, f->o))
    on = static_cast<uint8_t>(Db_getval(digi_current_value, rfcd_fan_outp, rk, f->o));
  edit_state.fld_val_buf.value = on ? Animated_image(f->phrase) : 0;
}

void Get_top_unloader_icon(int) { Unloader_icon(3, false); }
void Get_bottom_unloader_icon(int) { Unloader_icon(1, false); }
void Get_top_unloader_icon_patt(int) { Unloader_icon(3, true); }
void Get_bottom_unloader_icon_patt(int) { Unloader_icon(1, true); }
