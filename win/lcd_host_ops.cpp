// The recording host back end (see lcd_host_ops.h).
#include "win/lcd_host_ops.h"

#include <cstdarg>
#include <cstdio>

#include "Mmi/objects/moi.h"
#include "platform/str_cat.h"

// Turns the screen engine's drawing calls into lines of text. Lcd_host_install puts six functions
// into lcd_host, and each formats its arguments through Record, which appends one line to
// lcd_host_calls in call order. Nothing here empties that list, so a reader who wants only new
// calls has to clear it first.
std::vector<std::string> lcd_host_calls;

namespace {

void Record(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  // Cuts a longer line at 511 characters, so a polyline with many points loses its tail.
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  lcd_host_calls.emplace_back(buf);
}

}  // namespace

void Lcd_pie(int x, int y, const uint8_t* text, int len, int attr) {
  std::string t;
  for (int i = 0; i < len; i++) {
    char hex[8];
    // Quotes and backslashes are escaped too, so the quoted text stays unambiguous: bytes 41 22
    // give A\x22.
    if (text[i] >= 0x20 && text[i] < 0x7F && text[i] != '"' && text[i] != '\\')
      t += static_cast<char>(text[i]);
    else snprintf(hex, sizeof hex, "\\x%02X", text[i]), t += hex;
  }
  Record("Lcd_pie %d %d \"%s\" %d", x, y, t.c_str(), attr);
}

int Lcd_icon(int id, int image, int x, int y, int attr, int option) {
  Record("Lcd_icon %d %d %d %d %d %d", id, image, x, y, attr, option);
  // An unknown icon is recorded as well; only the result tells it apart.
  return Get_icon_rec(id) ? 1 : 0;
}

void Lcd_polyline(const shape* s) {
  std::string pts;
  for (int i = 0; s->points && i < s->count; i++)
    pts += Str_cat({" ", std::to_string(s->points[i].x), ",", std::to_string(s->points[i].y)});
  Record("Lcd_polyline %d %d %d %d style %d count %d%s", s->x, s->y, s->dx, s->dy, s->style,
         s->count, pts.c_str());
}

void Lcd_fill_pattern(const shape* s) {
  Record("Lcd_fill_pattern %d %d %d %d %d", s->x, s->y, s->dx, s->dy, s->style);
}

void Lcd_gauge(const lcd_gauge_rec* r, int kind, int label_value, const char* label) {
  Record("Lcd_gauge %d %d %d %d style %d thickness %d kind %d label %d \"%s\"", r->x, r->y, r->w,
         r->h, r->style, r->thickness, kind, label_value, label ? label : "");
}

void Lcd_axis_label(int value, int col, int y) { Record("Lcd_axis_label %d %d %d", value, col, y); }

void Lcd_host_install() {
  // Filled by position, so the order must match the members of lcd_host.
  lcd_host = {Lcd_pie, Lcd_icon, Lcd_polyline, Lcd_fill_pattern, Lcd_gauge, Lcd_axis_label};
}
