// The recording canvas (see canvas.h): one line per call, numbers in decimal,
// colours as six hex digits BBGGRR, a pen as "pen colour style width".
#include <cstdarg>
#include <cstdio>

#include "platform/canvas.h"

namespace {

// Turns drawing calls into text: a call to the canvas appends one line to calls, in call order,
// and nothing is drawn. The methods build their lines with Format, and those that take a pen end
// the line with the text from Pen. Format works in a fixed buffer, so parts of open length, such
// as polyline points and drawn text, are joined as strings outside it. The page methods record
// their call and report success.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  // vsnprintf stops at 511 characters plus the NUL, so a longer result is cut, not overrun.
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// The colour is padded to six digits: 0xFF with style 0 and width 1 gives "pen 0000FF 0 1".
std::string Pen(const cv_pen& p) {
  return Format("pen %06X %d %d", static_cast<unsigned>(p.colour), p.style, p.width);
}

}  // namespace

void Recording_canvas::Fill(const cv_rect& r, colorref c) {
  calls.push_back(Format("fill %d %d %d %d %06X", r.x, r.y, r.w, r.h, static_cast<unsigned>(c)));
}

void Recording_canvas::Frame(const cv_rect& r, const cv_pen& pen) {
  calls.push_back(Format("frame %d %d %d %d ", r.x, r.y, r.w, r.h) + Pen(pen));
}

void Recording_canvas::Line(cv_point a, cv_point b, const cv_pen& pen) {
  calls.push_back(Format("line %d %d %d %d ", a.x, a.y, b.x, b.y) + Pen(pen));
}

void Recording_canvas::Polyline(const cv_point* pts, int n, const cv_pen& pen) {
  std::string s = Format("polyline %d", n);
  // Points are added one by one, so a long polyline is not held to Format's buffer. With n of 0
  // the line is just the count and the pen.
  for (int i = 0; i < n; i++) s += Format(" %d,%d", pts[i].x, pts[i].y);
  calls.push_back(s + " " + Pen(pen));
}

void Recording_canvas::Pie(int32_t cx, int32_t cy, int32_t r, int a0, int a1, colorref fill) {
  calls.push_back(
      Format("pie %d %d %d %d %d %06X", cx, cy, r, a0, a1, static_cast<unsigned>(fill)));
}

void Recording_canvas::Arc(int32_t cx, int32_t cy, int32_t r, int a0, int a1, const cv_pen& pen) {
  calls.push_back(Format("arc %d %d %d %d %d ", cx, cy, r, a0, a1) + Pen(pen));
}

void Recording_canvas::Ellipse(const cv_rect& r, colorref fill) {
  calls.push_back(
      Format("ellipse %d %d %d %d %06X", r.x, r.y, r.w, r.h, static_cast<unsigned>(fill)));
}

void Recording_canvas::Clip(const cv_rect* r) {
  // A null rectangle means that clipping is lifted and is recorded as "clip none".
  calls.push_back(r ? Format("clip %d %d %d %d", r->x, r->y, r->w, r->h) : "clip none");
}

void Recording_canvas::Text(int32_t x, int32_t y, const char* utf8, const cv_font& f, colorref c) {
  calls.push_back(
      Format("text %d %d \"", x, y) + utf8 +
      Format("\" %s %d %d %d %06X", f.face, f.height, f.width, f.weight, static_cast<unsigned>(c)));
}

void Recording_canvas::Blit(const cv_image& img, const cv_rect& dst, bool inverted) {
  std::string s = Format("blit %dx%d %d-bit -> %d %d %d %d%s palette", img.width, img.height,
                         img.bits, dst.x, dst.y, dst.w, dst.h, inverted ? " inverted" : "");
  // A palette of up to two entries is written out in full, as in "palette 000000 FFFFFF"; a larger
  // one gives just its size, as in "palette of 256".
  if (img.palette_size <= 2) {
    for (int i = 0; i < img.palette_size; i++)
      s += Format(" %06X", static_cast<unsigned>(img.palette[i]));
  } else {
    s += Format(" of %d", img.palette_size);
  }
  calls.push_back(s);
}

bool Recording_canvas::Start_page() {
  calls.emplace_back("start page");
  return true;
}

bool Recording_canvas::End_page() {
  calls.emplace_back("end page");
  return true;
}

bool Recording_canvas::Finish() {
  calls.emplace_back("finish");
  return true;
}
