// The main window's procedure and key mapping (see lcd_window.h).
#include "win/lcd_window.h"

#include "Database/engine/db.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/code_map.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/grid.h"
#include "devices/node_init.h"
#include "platform/clipboard.h"
#include "platform/ui_dialog.h"
#include "platform/ui_font.h"
#include "platform/ui_keys.h"
#include "platform/ui_window.h"
#include "slib/charset.h"
#include "slib/ktimer.h"
#include "slib/util.h"
#include "win/host.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/menus.h"
#include "win/settings.h"
#include "win/startup.h"
#include "win/warnings.h"

// Turns the main window's messages into front-panel key codes and display changes. Wide characters
// are handled in Lcd_subclass_proc, and everything else passes on to Lcd_wnd_proc. A key press
// leaves its virtual key in lcd_window_state, and the character that follows reads it there, so
// the two must arrive in that order. Clicks and wide characters store their details in edit_state
// before posting a key. Size and screen changes end in Set_lcd_size, which snaps the window to an
// entry of the size table.
lcd_window_state_rec lcd_window_state;

void Reset_lcd_window() { lcd_window_state = lcd_window_state_rec{}; }
// All pointers are null until a link is installed, so each use below tests its pointer first.
wren_links wren_link;

namespace {

// Stays 0 until HM_CREATE registers the message; the window procedure tests for that before
// comparing.
uint32_t wheel_roll_msg = 0;  // "MSWHEEL_ROLLMSG"

// Posted in place of a two-byte display code, which waits in edit_state.mmicode_key.
constexpr int KEY_WIDE = 160;

// Bit n of the mask stands for language n: mask 0x05 allows languages 0 and 2. The range test
// keeps the shift within the byte.
bool Language_allows(uint8_t mask, int lang) { return lang >= 0 && lang < 8 && (mask >> lang) & 1; }

// A code that may be posted in the display type in effect: posted, true.
bool Post(int code) {
  // A refused code returns false, so the callers report the key as not used.
  if (lcd_state.bZovStyle && !Key_allowed_fixed_mode(code)) return false;
  Post_key(code);
  return true;
}

// Key down without regard to Ctrl and Shift.
int Plain_key(int vkey) {
  switch (vkey) {
    case VK_ESCAPE:
    case VK_END: return 16;
    case VK_PRIOR: return 17;
    case VK_NEXT: return 18;
    case VK_UP: return 23;
    case VK_DOWN: return 25;
    case VK_INSERT: return 177;
    case VK_DELETE: return 176;
    case VK_SCROLL: return 143;
    case VK_F1 + 8: return 9;    // F9
    case VK_F1 + 10: return 11;  // F11
    case VK_F1 + 11: return 12;  // F12
    default: break;
  }
  // F1 to F4 give 1 to 4, and F5 to F8 give 129 to 132. F10 has no code and falls through to 0.
  if (vkey >= VK_F1 && vkey <= VK_F1 + 3) return vkey - VK_F1 + 1;
  if (vkey >= VK_F1 + 4 && vkey <= VK_F1 + 7) return vkey - VK_F1 - 4 + 129;
  return 0;
}

void Click(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  // Clicks count only in the scaled type, and before the init counter reaches 2 only in mode 1.
  if (lcd_state.bZovStyle || (screen_state.mmi_init_counter != 2 && lcd_state.mode != 1)) return;
  // The cell size is the divisor below and is zero until a geometry has been computed.
  if (lcd_sizes_state.lcd.chr_w <= 0 || lcd_sizes_state.lcd.chr_h <= 0) return;
  // Row and column are stored before the code is posted, as the code itself carries no position.
  // With cells 16 wide, x = 100 is column 6.
  edit_state.mmi_click_row = Point_y(lparam) / lcd_sizes_state.lcd.chr_h;
  edit_state.mmi_click_col = Point_x(lparam) / lcd_sizes_state.lcd.chr_w;
  int code = msg == HM_LBUTTONDOWN ? 30 : 31;
  // Shift turns 30 and 31 into 158 and 159.
  if (wparam & MK_SHIFT) code += 128;
  if (wparam & MK_CONTROL) Ctrl_click(code);
  else Post_key(code);
}

// One message is one step, however large delta is; the codes are those of the down and up arrow
// keys.
void Wheel(int delta) { Post_key(delta < 0 ? 25 : 23); }

// The grid scroll bar.
intptr_t Scroll(uintptr_t wparam) {
  const int pos = Control_scroll_pos(startup_state.hwndLcd, LCD_SCROLL_BAR_ID);
  grid_rec* g = Get_grid_current();
  // An open dialog is left first, with the code Escape also gives, and the grid's pending click is
  // dropped.
  if (Dialog_number() != 0) {
    Post_key(16);
    if (g) g->click_pending = 0;
    Cancel_dialog_screen();
  }
  const unsigned code = static_cast<unsigned>(wparam & 0xFFFF);
  // Without a grid both counts are 0, so a page step moves nothing.
  const int rows = g ? g->visible : 0, total = g ? g->total : 0;
  int new_pos = pos;
  switch (code) {
    case SB_LINEUP:
      Scroll_grid(1, 1);
      new_pos = pos - 1;
      break;
    case SB_LINEDOWN:
      Scroll_grid(3, 1);
      new_pos = pos + 1;
      break;
    case SB_PAGEUP:
      Scroll_grid(1, rows);
      new_pos = pos - rows;
      break;
    case SB_PAGEDOWN:
      Scroll_grid(3, rows);
      new_pos = pos + rows;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      new_pos = static_cast<int>((wparam >> 16) & 0xFFFF);
      // The distance from the old position decides the direction: from 10 to 4 gives -6, a scroll
      // of 6 in direction 1.
      const int d = new_pos - pos;
      if (d < 0) Scroll_grid(1, -d);
      else if (d > 0) Scroll_grid(3, d);
      break;
    }
    case SB_TOP:
      Scroll_grid(1, pos);
      new_pos = 0;
      break;
    case SB_BOTTOM:
      Scroll_grid(3, total - pos);
      new_pos = total;
      break;
    // Other scroll codes leave the bar and the screen alone, though a dialog has already been
    // cancelled above.
    default: return 1;
  }
  Control_set_scroll_pos(startup_state.hwndLcd, LCD_SCROLL_BAR_ID, new_pos);
  lcd_state.refresh_mode = 3;
  Refresh_screen();
  return 0;
}

void Apply_wanted_size(int32_t client_w, int32_t client_h) {
  // Table sizes include frame and menu bar, so the frame is added to the client size before the
  // nearest entry is sought.
  lcd_sizes_state.lcd_wanted_w = client_w + lcd_sizes_state.lcd_frame_w;
  lcd_sizes_state.lcd_wanted_h = client_h + lcd_sizes_state.lcd_frame_h;
  Set_lcd_size(-1);
}

// The screen's mode changed under the window: measure again and snap.
void Display_mode_check() {
  const screen_info& si = Screen_info();
  // Frame paint messages lead here, so an unchanged screen must return early, without a rebuild
  // and redraw.
  if (si.screen_w == host_state.screen_w_at_start && si.screen_h == host_state.screen_h_at_start &&
      si.bits == host_state.dev_bitspixel)
    return;
  Check_colour_depth();
  // The table comes first, because Set_lcd_size(-1) picks its entry from it.
  Build_lcd_size_table();
  Set_lcd_size(-1);
  Redraw_lcd();
}

void Close_main_window() {
  // Once initialisation is complete, a 0 from Init_warning ends the close here, before
  // Save_warning.
  if (node_init_state.node_init_flag == INIT_FLAG_ALL && Init_warning() == 0) return;
  Save_warning();
}

}  // namespace

bool Key_allowed_fixed_mode(int code) {
  return (code >= 0 && code <= 8) || (code >= 13 && code <= 25) || (code >= 48 && code <= 57) ||
         code == 127;
}

int Map_key_down(int vkey, unsigned mods) {
  // Noted for every key, even one without a code, because Map_char needs it to tell keys apart
  // that give the same character.
  lcd_window_state.last_vkey = vkey;
  const bool ctrl = mods & KMOD_CTRL, shift = mods & KMOD_SHIFT;
  int code = 0;
  switch (vkey) {
    case VK_TAB:
      if (ctrl && startup_state.hwndSession) {
        // The session window's command line takes the focus.
        Ui_focus(startup_state.hwndSession, SESSION_INPUT_ID);
        return 1;
      }
      code = shift ? 150 : 152;
      break;
    // Ctrl is tested before Shift, so with both held Ctrl decides.
    case VK_LEFT: code = ctrl ? 13 : shift ? 150 : 22; break;
    case VK_RIGHT: code = ctrl ? 14 : shift ? 152 : 24; break;
    case VK_HOME: code = ctrl ? 15 : shift ? 143 : 15; break;
    case VK_SHIFT:
      if (!lcd_state.bZovStyle) return 0;
      code = KEY_SHIFT;
      break;
    default: code = Plain_key(vkey); break;
  }
  return code && Post(code) ? 1 : 0;
}

int Map_char(int ch, unsigned mods) {
  int code = 0;
  switch (ch) {
    case 8: code = 26; break;
    case 13: code = 21; break;
    case '`': code = 143; break;
    // The keypad's plus and minus give 20; the same characters from other keys stay themselves.
    case '+': code = lcd_window_state.last_vkey == VK_ADD ? 20 : '+'; break;
    case '-': code = lcd_window_state.last_vkey == VK_SUBTRACT ? 20 : '-'; break;
    default: break;
  }
  // Ctrl with a letter arrives as 1 to 26. The remembered key must be that letter: character 3
  // counts only after C. Only C, V and X get a code here.
  if (!code && ch >= 1 && ch <= 26 && (mods & KMOD_CTRL) &&
      lcd_window_state.last_vkey == VK_A + ch - 1 && !lcd_state.bZovStyle) {
    if (ch == 3) code = 162;
    else if (ch == 22) code = 163;
    else if (ch == 24) code = 161;
  }
  // What is left must be a single-byte character that the current language allows; the range test
  // keeps the table index valid.
  if (!code && ch > 0 && ch < 256 && charset_table[ch][CS_KIND] == 2 &&
      Language_allows(charset_table[ch][CS_MASK], sram_language))
    code = ch;
  return code && Post(code) ? 1 : 0;
}

uint16_t Map_wide_char(uint32_t ch, int lang) {
  // Only the basic plane outside the surrogates has display codes.
  if (ch == 0 || ch > 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  const uint8_t high = static_cast<uint8_t>(ch >> 8), low = static_cast<uint8_t>(ch & 0xFF);
  if (high == 0)
    return charset_table[low][CS_KIND] == 2 && Language_allows(charset_table[low][CS_MASK], lang)
               ? low
               : 0;
  // The high byte selects a lead byte, and 0 means there is none for it.
  const uint8_t lead = charset_table[high][CS_LEAD];
  if (lead == 0 || !Language_allows(charset_table[lead][CS_MASK], lang)) return 0;
  // A pair is lead byte, then low byte: lead 0x85 with low 0x41 gives 0x8541. Text drawing does
  // not accept a zero second byte, so a low byte of 0 is coded as 0xFF and the high byte: 0x4E00
  // becomes 0xFF4E.
  const uint16_t code =
      low ? static_cast<uint16_t>(lead << 8 | low) : static_cast<uint16_t>(0xFF00 | high);
  return mmicode_map[code] ? code : 0;
}

bool Ctrl_click(int code) {
  if (startup_state.useSession && startup_state.hwndSession) {
    // Without an installed handler the click is dropped, yet still reported as taken.
    if (wren_link.click) wren_link.click(code);
    return true;
  }
  Post_key(code);
  return false;
}

void Redraw_lcd() {
  if (screen_state.mmi_init_counter != 2) return;
  // A whole redraw starts from the background (the printer's page is blank).
  if (!lcd_state.bZovStyle && !lcd_back_state.bPrinting) Lcd_clear_bitmap();
  lcd_state.refresh_mode = 4;
  Refresh_screen();
}

intptr_t Lcd_subclass_proc(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (msg != HM_IME_CHAR) return Lcd_wnd_proc(wnd, msg, wparam, lparam);
  const uint32_t ch = static_cast<uint32_t>(wparam);
  bool taken = false;
  if (ch < 256) {
    taken = Map_char(static_cast<int>(ch), Key_modifiers()) != 0;
  } else if (ch <= 65534) {
    const uint16_t code = Map_wide_char(ch, sram_language);
    if (code) {
      // Stored before the key is posted, since KEY_WIDE says only that a code is waiting.
      edit_state.mmicode_key = code;
      Post_key(KEY_WIDE);
      taken = true;
    }
  }
  if (!taken) Beep();
  return 0;
}

intptr_t Lcd_wnd_proc(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  // The number is known only at run time, so it cannot be a case of the switch.
  if (wheel_roll_msg && msg == wheel_roll_msg) {
    Wheel(static_cast<int>(static_cast<intptr_t>(wparam)));
    return 0;
  }
  switch (msg) {
    case HM_CREATE:
      Timer_init_slots(wnd);
      Control_create(wnd, LCD_SCROLL_BAR_ID, CTL_SCROLL, nullptr);
      Control_set_scroll(wnd, LCD_SCROLL_BAR_ID, 0, 40, 2, 0);
      Control_show(wnd, LCD_SCROLL_BAR_ID, false);
      wheel_roll_msg = Register_window_message("MSWHEEL_ROLLMSG");
      return 0;
    case HM_CLOSE: Close_main_window(); return 0;
    case HM_SHOWWINDOW: Set_unit_title(); return 0;
    case HM_MOVE:
      // lparam: the window's new place on the screen.
      lcd_sizes_state.lcd_win_x = Point_x(lparam);
      lcd_sizes_state.lcd_win_y = Point_y(lparam);
      Ini_put_int(INI_SEC_ZUD, startup_state.szINIxLCD, lcd_sizes_state.lcd_win_x);
      Ini_put_int(INI_SEC_ZUD, startup_state.szINIyLCD, lcd_sizes_state.lcd_win_y);
      return 0;
    case HM_NCPAINT: Display_mode_check(); return 0;
    case HM_PAINT: Paint_lcd_client(reinterpret_cast<Canvas*>(lparam)); return 0;
    case HM_SIZE:
      // Set_lcd_size itself causes size messages. Those must not start another size change, so
      // while it runs only the picture follows the new client size.
      if (!Lcd_size_applying()) Apply_wanted_size(Point_x(lparam), Point_y(lparam));
      // The scaled type draws into a picture of the client size.
      else if (!lcd_state.bZovStyle) Lcd_bitmap_resize(Point_x(lparam), Point_y(lparam));
      Redraw_lcd();
      return 0;
    case HM_KEYDOWN: return Map_key_down(static_cast<int>(wparam), Key_modifiers());
    case HM_CHAR: return Map_char(static_cast<int>(wparam), Key_modifiers());
    case HM_COMMAND:
    case HM_SYSCOMMAND:
      return Lcd_menu_command(wnd, static_cast<unsigned>(wparam & 0xFFFF)) ? 0
                                                                           : MENU_COMMAND_FAILED;
    case HM_MENUSELECT: Show_menu_help(wparam, lparam); return 0;
    case HM_TIMER: Timer_expiry_handler(static_cast<int>(wparam)); return 0;
    case HM_VSCROLL: return Scroll(wparam);
    case HM_LBUTTONDOWN:
    case HM_RBUTTONDOWN: Click(msg, wparam, lparam); return 0;
    case HM_MBUTTONDOWN: Post_key(21); return 0;
    // The high word is signed: 0xFF88 is -120, a turn downwards.
    case HM_MOUSEWHEEL: Wheel(static_cast<int16_t>((wparam >> 16) & 0xFFFF)); return 0;
    case HM_REDRAW_LCD: Redraw_lcd(); return 0;
    case HM_WREN_INIT:
      if (wren_link.init) wren_link.init();
      return 0;
    case HM_COPYDATA:
      if (wren_link.copy_data)
        wren_link.copy_data(wparam, reinterpret_cast<const tool_record*>(lparam));
      return 0;
    case HM_REBUILD_SIZES:
      Build_lcd_size_table();
      Set_lcd_size(-1);
      return 0;
    default: return 0;
  }
}
