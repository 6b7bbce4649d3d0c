// Svc_edit_digits (see svc_frame.h): the line editor of the service screens'
// entry fields. The buffer holds at least the item's width plus the end.
#include <cstring>

#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "service/svc_frame.h"

namespace {

// Edits a text field in place, one key at a time, for the current item of the current service
// screen. svc_state.alt_ed tells whether editing is on and alt_loc is the cursor within the item's
// width; both persist between calls, while the text stays in the caller's buffer. A true result
// means the key was used, false leaves it to the caller. Key 0 is excluded from the allowed set
// because strchr would otherwise match the terminator.
bool Allowed(const char* a, int key) {
  return key > 0 && key < 256 && std::strchr(a, static_cast<char>(key)) != nullptr;
}

void Cut(char* buf, int w) {
  if (static_cast<int>(std::strlen(buf)) > w) buf[w] = '\0';
}

// Makes position loc hold a character (fill up to it) and stores c there.
void Put_at(char* buf, int loc, char c, char fill) {
  // With "12", position 4, '7' and fill '0' the result is "12007". The padding overwrites the old
  // terminator, so a new one is set whenever the text grows.
  int len = static_cast<int>(std::strlen(buf));
  while (len < loc) buf[len++] = fill;
  if (len == loc) buf[loc + 1] = '\0';
  buf[loc] = c;
}

// The next (step 1) or previous (step -1) allowed character after the one at
// loc; a character outside the set, or none, counts as the first.
char Step(const char* a, const char* buf, int loc, int step) {
  const int n = static_cast<int>(std::strlen(a));
  const int len = static_cast<int>(std::strlen(buf));
  const char* at = loc < len ? std::strchr(a, buf[loc]) : nullptr;
  const int pos = at && buf[loc] ? static_cast<int>(at - a) : 0;
  // Adding n keeps the sum from going negative: in "0123456789" a step of -1 from '0' gives (0 - 1
  // + 10) % 10 = 9.
  return a[(pos + step + n) % n];
}

}  // namespace

bool Svc_edit_digits(int key, char* buf, const char* allowed, char fill) {
  const svc_screen& s = svc_screens[svc_state.alts < SVC_SCREENS ? svc_state.alts : 0];
  if (!buf || !allowed || !allowed[0] || !s.items || svc_state.altf >= s.count) return false;
  const svc_item& it = s.items[svc_state.altf];
  const int w = it.width;
  if (w < 1) return false;
  // Enter only ends editing, whereas the sign keys toggle it and so can't be typed as characters.
  if (key == KEY_PM || key == '+' || key == '-' || (key == KEY_ENTER && svc_state.alt_ed)) {
    svc_state.alt_ed = !svc_state.alt_ed;
    Cut(buf, w);
    svc_state.alt_loc = 0;
    return true;
  }
  if (key == KEY_RCLICK_SHIFT || key == KEY_RCLICK_CUR) {
    const int rel = edit_state.mmi_click_col - it.col;
    // A second click on the same position steps its character: Svc_mouse sends a plain click as
    // KEY_RCLICK_SHIFT, which picks the previous one, and a right click picks the next.
    if (svc_state.alt_ed && svc_state.alt_loc == rel) {
      key = key == KEY_RCLICK_SHIFT ? KEY_UP : KEY_DOWN;
    } else {
      svc_state.alt_ed = 1;
      Cut(buf, w);
      const int len = static_cast<int>(std::strlen(buf));
      int loc = rel < 0 ? 0 : rel;
      // The cursor may stand at most one past the text, and never outside the field.
      if (loc > len) loc = len;
      if (loc >= w) loc = w - 1;
      svc_state.alt_loc = loc;
      return true;
    }
  }
  if (!svc_state.alt_ed) {
    if (!Allowed(allowed, key)) return false;
    Cut(buf, w);
    Put_at(buf, 0, static_cast<char>(key), fill);
    svc_state.alt_loc = w == 1 ? 0 : 1;
    svc_state.alt_ed = 1;
    return true;
  }
  // The position may be left from a field of another width.
  if (svc_state.alt_loc < 0) svc_state.alt_loc = 0;
  if (svc_state.alt_loc > w - 1) svc_state.alt_loc = w - 1;
  const int loc = svc_state.alt_loc;
  const int len = static_cast<int>(std::strlen(buf));
  switch (key) {
    case KEY_LEFT:
      if (loc > 0) svc_state.alt_loc--;
      return true;
    case KEY_RIGHT:
      if (loc < w - 1) {
        // Moving right past the end appends a fill character, so the text has no gap.
        if (loc >= len) Put_at(buf, loc, fill, fill);
        svc_state.alt_loc++;
      }
      return true;
    case KEY_UP:
    case KEY_DOWN:
      Put_at(buf, loc, Step(allowed, buf, loc, key == KEY_UP ? -1 : 1), fill);
      return true;
    case KEY_BKSP:
      if (loc > 0 && len > 0) {
        // The length is kept: with fill '0', backspace at position 3 of "12345" gives "12450".
        for (int i = loc; i < len; i++) buf[i - 1] = buf[i];
        buf[len - 1] = fill;
        svc_state.alt_loc--;
      }
      return true;
    case KEY_DEL:
      if (loc < len) {
        for (int i = loc; i + 1 < len; i++) buf[i] = buf[i + 1];
        buf[len - 1] = fill;
      }
      return true;
    default: break;
  }
  if (!Allowed(allowed, key)) return false;
  Put_at(buf, loc, static_cast<char>(key), fill);
  // On the last position the cursor stays put, so further typing overwrites that character.
  if (loc < w - 1) svc_state.alt_loc++;
  return true;
}
