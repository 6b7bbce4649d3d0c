// GDK keys as the host's virtual keys, modifiers and typed characters.
#include <string>

#include "platform/gtk/gtk_internal.h"
#include "platform/safe_text.h"
#include "platform/ui_keys.h"

namespace {

struct key_pair {
  guint keyval;
  int vkey;
};
// Searched before the ranges in Gtk_vkey. Several GDK keys may give one virtual key: the keypad's
// arrows count as the arrows, and '+' and '=' both give VK_OEM_PLUS, so Shift is told only by the
// modifiers.
const key_pair keys[] = {
    {GDK_KEY_BackSpace, VK_BACK},
    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_KP_Tab, VK_TAB},
    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},
    {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_KP_Page_Down, VK_NEXT},
    {GDK_KEY_End, VK_END},
    {GDK_KEY_KP_End, VK_END},
    {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_KP_Home, VK_HOME},
    {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_KP_Left, VK_LEFT},
    {GDK_KEY_Up, VK_UP},
    {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_KP_Down, VK_DOWN},
    {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_KP_Delete, VK_DELETE},
    {GDK_KEY_KP_Add, VK_ADD},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT},
    {GDK_KEY_Scroll_Lock, VK_SCROLL},
    {GDK_KEY_plus, VK_OEM_PLUS},
    {GDK_KEY_equal, VK_OEM_PLUS},
    {GDK_KEY_minus, VK_OEM_MINUS},
    {GDK_KEY_underscore, VK_OEM_MINUS},
    {GDK_KEY_grave, VK_OEM_3},
    {GDK_KEY_asciitilde, VK_OEM_3},
};

}  // namespace

// Tries the table, then the runs of consecutive keyvals, where the distance from the first key is
// added to the first virtual key. 0 means no virtual key, and the key handlers then send no
// HM_KEYDOWN.
int Gtk_vkey(guint kv) {
  for (const key_pair& k : keys)
    if (k.keyval == kv) return k.vkey;
  if (kv >= GDK_KEY_F1 && kv <= GDK_KEY_F12) return VK_F1 + static_cast<int>(kv - GDK_KEY_F1);
  // Both cases give the same key: 'c' and 'C' are each VK_A + 2.
  if (kv >= GDK_KEY_a && kv <= GDK_KEY_z) return VK_A + static_cast<int>(kv - GDK_KEY_a);
  if (kv >= GDK_KEY_A && kv <= GDK_KEY_Z) return VK_A + static_cast<int>(kv - GDK_KEY_A);
  if (kv >= GDK_KEY_0 && kv <= GDK_KEY_9) return VK_0 + static_cast<int>(kv - GDK_KEY_0);
  // Keypad digits become the digits of the main row, so keypad 5 is VK_0 + 5.
  if (kv >= GDK_KEY_KP_0 && kv <= GDK_KEY_KP_9) return VK_0 + static_cast<int>(kv - GDK_KEY_KP_0);
  return 0;
}

// Other state bits, such as Caps Lock or the mouse buttons, are dropped.
unsigned Gtk_key_mods(guint state) {
  unsigned m = 0;
  if (state & GDK_SHIFT_MASK) m |= KMOD_SHIFT;
  if (state & GDK_CONTROL_MASK) m |= KMOD_CTRL;
  return m;
}

uintptr_t Gtk_mouse_keys(guint state) {
  uintptr_t m = 0;
  if (state & GDK_SHIFT_MASK) m |= MK_SHIFT;
  if (state & GDK_CONTROL_MASK) m |= MK_CONTROL;
  return m;
}

// The named keys are looked at before Ctrl, so Ctrl+Enter still types 13.
uint32_t Gtk_control_char(guint kv, guint state) {
  switch (kv) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return 13;
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return 9;
    case GDK_KEY_Escape: return 27;
    default: break;
  }
  if (state & GDK_CONTROL_MASK) {
    // Ctrl+A to Ctrl+Z type 1 to 26: for Ctrl+C, 'c' - 'a' + 1 = 3. The next line gives the same
    // with Shift or Caps Lock.
    if (kv >= GDK_KEY_a && kv <= GDK_KEY_z) return kv - GDK_KEY_a + 1;
    if (kv >= GDK_KEY_A && kv <= GDK_KEY_Z) return kv - GDK_KEY_A + 1;
  }
  return 0;
}

void Gtk_post_chars(host_wnd wnd, const char* utf8) {
  // g_utf8_next_char relies on valid UTF-8, so a text with a bad byte posts nothing at all.
  if (!utf8 || !g_utf8_validate(utf8, -1, nullptr)) return;
  for (const char* p = utf8; *p; p = g_utf8_next_char(p)) {
    const gunichar ch = g_utf8_get_char(p);
    // One message for each code point: é (233) goes as HM_CHAR, € (0x20AC) as HM_IME_CHAR.
    Post_message(wnd, ch < 256 ? HM_CHAR : HM_IME_CHAR, ch, 0);
  }
}

std::string Gtk_safe_text(const char* text) {
  if (!text) return std::string();
  std::string safe = Terminal_safe(text);
  if (g_utf8_validate(safe.c_str(), static_cast<gssize>(safe.size()), nullptr)) return safe;
  // Bytes that are not UTF-8 (display codes) show as the characters of
  // their code points.
  std::string out;
  // Unsigned, so that bytes from 128 up stay positive code points: 0xE9 becomes the two bytes C3
  // A9.
  for (unsigned char c : safe) {
    char buf[8];
    // No terminating zero is written, so the returned length says how much of buf to append.
    const int n = g_unichar_to_utf8(c, buf);
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}
