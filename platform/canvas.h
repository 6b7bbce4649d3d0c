// A drawing surface in pixels: fills, outlines, lines and polylines with a
// pen, pies, arcs, ellipses, a clip, text at a pixel position and blits of
// one-bit or 8-bit pictures through a palette. Colours are 0x00BBGGRR values
// (the classic window system's order), as the settings file keeps them.
//
// The surfaces: an image in memory (the display's off-screen picture), a PDF
// document and a series of PNG pages (printing), each drawn with cairo and a
// real font; and a recording canvas that draws nothing and keeps one line per
// call, for tests. No cairo or Pango type leaves the platform's canvas files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui_font.h"

using colorref = uint32_t;

// The complement of a colour in its low 24 bits.
inline colorref Inverse_colour(colorref c) { return ~c & 0xFFFFFF; }

struct cv_rect {
  int32_t x, y, w, h;
};
struct cv_point {
  int32_t x, y;
};

enum : int { PEN_SOLID = 0, PEN_DASH = 1, PEN_DOT = 2 };
struct cv_pen {
  colorref colour;
  int style;
  int width;
};

// A font as the display asks for it: face, cell height in pixels, average
// character width (0: the font's own aspect) and weight (400 normal, 700 bold).
struct cv_font {
  const char* face;
  int32_t height;
  int32_t width;
  int32_t weight;
};

// A picture to blit: top-down rows of stride bytes, 1 bit per pixel (the
// leftmost pixel in the top bit) or 8 bits per pixel, each pixel an index of
// the palette; or 32 bits per pixel, each a colour (no palette).
struct cv_image {
  int32_t width, height;
  int bits;
  const uint8_t* pixels;
  int32_t stride;
  const colorref* palette;
  int palette_size;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // Every pixel of the rectangle.
  virtual void Fill(const cv_rect& r, colorref c) = 0;
  // The outline of the rectangle, the pen's width lying inside it.
  virtual void Frame(const cv_rect& r, const cv_pen& pen) = 0;
  // From a to b, b itself not drawn (as the classic line call); a width above
  // 1 grows the line on both sides.
  virtual void Line(cv_point a, cv_point b, const cv_pen& pen) = 0;
  // Lines through the points; the last point not drawn.
  virtual void Polyline(const cv_point* pts, int n, const cv_pen& pen) = 0;
  // A filled sector of the circle of radius r about (cx, cy), from angle a0 to
  // a1 in degrees counter-clockwise from three o'clock (y grows downwards).
  virtual void Pie(int32_t cx, int32_t cy, int32_t r, int a0, int a1, colorref fill) = 0;
  // The same sector's rim only.
  virtual void Arc(int32_t cx, int32_t cy, int32_t r, int a0, int a1, const cv_pen& pen) = 0;
  // The filled ellipse inside the rectangle.
  virtual void Ellipse(const cv_rect& r, colorref fill) = 0;
  // Later drawing only inside r; null: the whole surface.
  virtual void Clip(const cv_rect* r) = 0;
  // UTF-8 text whose cell's top-left corner is (x, y), drawn transparent.
  virtual void Text(int32_t x, int32_t y, const char* utf8, const cv_font& font, colorref c) = 0;
  // The picture stretched onto dst; inverted complements every colour.
  virtual void Blit(const cv_image& img, const cv_rect& dst, bool inverted) = 0;
  // Documents: pages. An image surface has its one page always open.
  virtual bool Start_page() { return true; }
  virtual bool End_page() { return true; }
  // Ends the document; false when any output failed.
  virtual bool Finish() { return true; }
  // Pixels per inch of the surface (the display's surfaces: 96).
  virtual int Dpi() const { return 96; }
};

// Where a document's bytes go: false when they could not be written (the
// document then fails). Page numbers count from 1.
struct canvas_sink {
  void* ctx;
  bool (*write)(void* ctx, const uint8_t* data, size_t n);
  // One PNG page's whole file.
  bool (*page)(void* ctx, int page, const uint8_t* data, size_t n);
};

// An RGB image in memory, filled white; null when it cannot be made.
std::unique_ptr<Canvas> Canvas_image(int32_t w, int32_t h);
// The pixels of an image canvas as 0x00RRGGBB, row by row; empty for another.
std::vector<uint32_t> Canvas_pixels(Canvas* c);
// An image canvas as a PNG file's bytes (RGB); empty for another canvas.
std::vector<uint8_t> Canvas_png(Canvas* c);
// A PDF document of pages w x h pixels at dpi, written through sink.write.
std::unique_ptr<Canvas> Canvas_pdf(int32_t w, int32_t h, int dpi, const canvas_sink& sink);
// PNG pages w x h pixels at dpi, each handed whole to sink.page when it ends.
std::unique_ptr<Canvas> Canvas_png_pages(int32_t w, int32_t h, int dpi, const canvas_sink& sink);

// The family a face is asked for by and the em size in pixels at which the
// canvases draw it with the cell height asked for (for a toolkit that sizes
// text itself); false when no such font can be made.
bool Canvas_font_em(const cv_font& f, std::string* family, double* em_px);

// The recording canvas: draws nothing; each call becomes one line of calls
// ("fill 0 0 8 10 C0C0C0", see canvas_record.cpp for every form).
class Recording_canvas : public Canvas {
 public:
  Recording_canvas(int32_t w, int32_t h, int dpi = 96) : w_(w), h_(h), dpi_(dpi) {}
  std::vector<std::string> calls;
  int32_t Width() const override { return w_; }
  int32_t Height() const override { return h_; }
  int Dpi() const override { return dpi_; }
  void Fill(const cv_rect& r, colorref c) override;
  void Frame(const cv_rect& r, const cv_pen& pen) override;
  void Line(cv_point a, cv_point b, const cv_pen& pen) override;
  void Polyline(const cv_point* pts, int n, const cv_pen& pen) override;
  void Pie(int32_t cx, int32_t cy, int32_t r, int a0, int a1, colorref fill) override;
  void Arc(int32_t cx, int32_t cy, int32_t r, int a0, int a1, const cv_pen& pen) override;
  void Ellipse(const cv_rect& r, colorref fill) override;
  void Clip(const cv_rect* r) override;
  void Text(int32_t x, int32_t y, const char* utf8, const cv_font& font, colorref c) override;
  void Blit(const cv_image& img, const cv_rect& dst, bool inverted) override;
  bool Start_page() override;
  bool End_page() override;
  bool Finish() override;

 private:
  int32_t w_, h_;
  int dpi_;
};

// The fonts the cairo canvases draw with, as the host's font source
// (Font_source_set): face through fontconfig, cell height, width, weight.
extern const font_source canvas_font_source;
