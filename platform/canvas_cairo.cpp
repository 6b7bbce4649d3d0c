// The cairo canvases (see canvas.h): an RGB image in memory, a PDF document
// and a series of PNG pages. Shapes are drawn without smoothing so that
// pixels fall where the classic drawing calls put them; text is smoothed.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/canvas.h"
#include "platform/canvas_font.h"

namespace {

// Draws the Canvas calls with cairo onto an RGB image, a PDF stream or one image per PNG page, the
// kind deciding only how surfaces are made and ended. The factory functions go through Make, which
// hands out a canvas only after Open has succeeded. Callers draw in pixels whatever the kind, as
// the context's scale turns them into the surface's units. PNG pages have a context only between
// Start_page and End_page; drawing calls made outside that span do nothing. Output failures gather
// in one flag, which the page calls and Finish return.
enum canvas_kind { KIND_IMAGE, KIND_PDF, KIND_PNG_PAGES };

// Red sits in the low byte: 0x0000FF gives (1.0, 0, 0), pure red, and 0xFF0000 pure blue.
void Set_colour(cairo_t* cr, colorref c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       ((c >> 16) & 0xFF) / 255.0);
}

double Rad(int deg) { return deg * M_PI / 180.0; }

// Cairo delivers the PNG in several pieces, so each is appended to what the vector already holds.
cairo_status_t Write_to_vector(void* closure, const unsigned char* data, unsigned int n) {
  auto* v = static_cast<std::vector<uint8_t>*>(closure);
  v->insert(v->end(), data, data + n);
  return CAIRO_STATUS_SUCCESS;
}

class Cairo_canvas : public Canvas {
 public:
  // The sink struct is copied but its ctx is only a pointer: what it points to must outlive the
  // canvas.
  Cairo_canvas(canvas_kind kind, int32_t w, int32_t h, int dpi, const canvas_sink& sink)
      : kind_(kind), w_(w), h_(h), dpi_(dpi), sink_(sink) {}
  // Destroying a PDF surface that was not finished makes cairo finish it, which can still call
  // Pdf_write; the sink must therefore be usable until here.
  ~Cairo_canvas() override { Drop(); }

  // Makes the surface of an image or a PDF; false when it cannot be made.
  bool Open() {
    if (w_ <= 0 || h_ <= 0 || w_ > 20000 || h_ > 20000) return false;
    if (kind_ == KIND_IMAGE) return Open_image();
    if (kind_ == KIND_PDF) {
      // PDF sizes are in points, 72 to the inch: 816 pixels at 96 dpi become 612 points, and the
      // context is then scaled by 0.75 so that callers go on drawing in pixels. The stream keeps
      // this as its closure, so the object must stay at one address.
      surface_ =
          cairo_pdf_surface_create_for_stream(Pdf_write, this, w_ * 72.0 / dpi_, h_ * 72.0 / dpi_);
      if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
      return Open_context(72.0 / dpi_);
    }
    return true;  // PNG pages make an image per page
  }

  int32_t Width() const override { return w_; }
  int32_t Height() const override { return h_; }
  int Dpi() const override { return dpi_; }

  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> out;
    if (kind_ != KIND_IMAGE || !surface_) return out;
    // Cairo may hold drawing back; the flush completes it before the memory is read directly.
    cairo_surface_flush(surface_);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    out.resize(static_cast<size_t>(w_) * h_);
    // Rows are copied one at a time because the source advances by cairo's stride and the result
    // is packed at w_ pixels per row.
    for (int y = 0; y < h_; y++)
      memcpy(&out[static_cast<size_t>(y) * w_], data + static_cast<size_t>(y) * stride,
             static_cast<size_t>(w_) * 4);
    // The top byte of an RGB24 pixel is unused and its content undefined, so it is cleared.
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
  }

  std::vector<uint8_t> Png() {
    std::vector<uint8_t> out;
    // Tests the surface's type and not the kind, so the open page of a PNG series can be encoded
    // too; End_page relies on that.
    if (!surface_ || cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) return out;
    cairo_surface_flush(surface_);
    // A failed encoding may leave part of a file in the vector; it is emptied so that callers can
    // take empty as failure.
    if (cairo_surface_write_to_png_stream(surface_, Write_to_vector, &out) != CAIRO_STATUS_SUCCESS)
      out.clear();
    return out;
  }

  void Fill(const cv_rect& r, colorref c) override {
    if (!cr_ || r.w <= 0 || r.h <= 0) return;
    Set_colour(cr_, c);
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_fill(cr_);
  }

  void Frame(const cv_rect& r, const cv_pen& pen) override {
    if (!cr_ || r.w <= 0 || r.h <= 0) return;
    const int pw = pen.width < 1 ? 1 : pen.width;
    // Four filled bars keep the pen's width inside the rectangle. The side bars leave out the
    // corners: with height 10 and width 1 they start one pixel down and are 8 high. In a rectangle
    // too low for sides their height is zero or less and Fill skips them.
    if (pen.style == PEN_SOLID) {
      Fill({r.x, r.y, r.w, pw}, pen.colour);
      Fill({r.x, r.y + r.h - pw, r.w, pw}, pen.colour);
      Fill({r.x, r.y + pw, pw, r.h - 2 * pw}, pen.colour);
      Fill({r.x + r.w - pw, r.y + pw, pw, r.h - 2 * pw}, pen.colour);
      return;
    }
    Use_pen(pen);
    // A stroke is centred on its path, so the path is moved in by half the pen's width to keep the
    // outer edge on the rectangle.
    cairo_rectangle(cr_, r.x + pw / 2.0, r.y + pw / 2.0, r.w - pw, r.h - pw);
    cairo_stroke(cr_);
  }

  void Line(cv_point a, cv_point b, const cv_pen& pen) override {
    if (!cr_) return;
    const int pw = pen.width < 1 ? 1 : pen.width;
    // A solid line with a equal to b draws nothing: neither branch below applies.
    if (pen.style == PEN_SOLID && (a.x == b.x || a.y == b.y)) {
      // Straight solid lines are the pixels from a up to b, b left out.
      const int lo = (pw - 1) / 2;
      if (a.y == b.y && a.x != b.x) {
        // The end left out depends on the direction: from 2 to 6 fills pixels 2 to 5, from 6 to 2
        // fills 3 to 6.
        const int x0 = a.x < b.x ? a.x : b.x + 1, x1 = a.x < b.x ? b.x : a.x + 1;
        Fill({x0, a.y - lo, x1 - x0, pw}, pen.colour);
      } else if (a.x == b.x && a.y != b.y) {
        const int y0 = a.y < b.y ? a.y : b.y + 1, y1 = a.y < b.y ? b.y : a.y + 1;
        Fill({a.x - lo, y0, pw, y1 - y0}, pen.colour);
      }
      return;
    }
    Use_pen(pen);
    // Adding 0.5 puts the path through pixel centres, so that a pen one pixel wide covers whole
    // pixels and does not straddle two rows.
    cairo_move_to(cr_, a.x + 0.5, a.y + 0.5);
    cairo_line_to(cr_, b.x + 0.5, b.y + 0.5);
    cairo_stroke(cr_);
  }

  void Polyline(const cv_point* pts, int n, const cv_pen& pen) override {
    if (!cr_ || n < 2) return;
    Use_pen(pen);
    cairo_move_to(cr_, pts[0].x + 0.5, pts[0].y + 0.5);
    for (int i = 1; i < n; i++) cairo_line_to(cr_, pts[i].x + 0.5, pts[i].y + 0.5);
    cairo_stroke(cr_);
  }

  void Pie(int32_t cx, int32_t cy, int32_t r, int a0, int a1, colorref fill) override {
    if (!cr_ || r <= 0) return;
    Set_colour(cr_, fill);
    cairo_move_to(cr_, cx, cy);
    // Cairo's angles grow clockwise when y points down, so both are negated and the arc runs in
    // the negative direction: 0 to 90 goes from three o'clock up to twelve. When a1 is below a0
    // cairo takes off full turns, so 270 to 90 sweeps 180 degrees through three o'clock. The move
    // to the centre beforehand supplies the sector's first straight edge.
    cairo_arc_negative(cr_, cx, cy, r, -Rad(a0), -Rad(a1));
    cairo_close_path(cr_);
    cairo_fill(cr_);
  }

  void Arc(int32_t cx, int32_t cy, int32_t r, int a0, int a1, const cv_pen& pen) override {
    if (!cr_ || r <= 0) return;
    Use_pen(pen);
    // Starts without a current point; otherwise cairo would join that point to the arc's start
    // with a line.
    cairo_new_sub_path(cr_);
    cairo_arc_negative(cr_, cx + 0.5, cy + 0.5, r, -Rad(a0), -Rad(a1));
    cairo_stroke(cr_);
  }

  void Ellipse(const cv_rect& r, colorref fill) override {
    if (!cr_ || r.w <= 0 || r.h <= 0) return;
    cairo_save(cr_);
    cairo_translate(cr_, r.x + r.w / 2.0, r.y + r.h / 2.0);
    cairo_scale(cr_, r.w / 2.0, r.h / 2.0);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore, already transformed, while the uneven scale goes. The colour
    // must be set after this, since a restore would also bring back the old source.
    cairo_restore(cr_);
    Set_colour(cr_, fill);
    cairo_fill(cr_);
  }

  void Clip(const cv_rect* r) override {
    // Remembered even when no page is open, as Open_context applies it to the next context made.
    clip_on_ = r != nullptr;
    if (r) clip_ = *r;
    if (!cr_) return;
    // Cairo can only narrow a clip by intersection, so the old one is dropped before the new one
    // is set.
    cairo_reset_clip(cr_);
    if (r) {
      // A negative size becomes zero, which clips everything away; cairo would otherwise extend
      // the rectangle to the left or upwards.
      cairo_rectangle(cr_, r->x, r->y, r->w > 0 ? r->w : 0, r->h > 0 ? r->h : 0);
      cairo_clip(cr_);
    }
  }

  void Text(int32_t x, int32_t y, const char* utf8, const cv_font& font, colorref c) override {
    if (!cr_ || !utf8 || !utf8[0]) return;
    // The font belongs to the cache: it is not freed here, nor kept past this call, because a
    // later load may empty the cache.
    const loaded_font* lf = Load_font(font.face, font.height, font.width, font.weight);
    if (!lf) return;
    if (!g_utf8_validate(utf8, -1, nullptr)) return;
    // Made at the first text and kept for this cairo context; Drop releases both together, so each
    // PNG page builds its own.
    if (!pango_) {
      pango_ = pango_font_map_create_context(Canvas_font_map());
      cairo_font_options_t* opts = cairo_font_options_create();
      // A PDF page's units are points: metrics rounded there would widen
      // or narrow every advance by up to half a point.
      cairo_font_options_set_hint_metrics(
          opts, kind_ == KIND_PDF ? CAIRO_HINT_METRICS_OFF : CAIRO_HINT_METRICS_ON);
      cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
      pango_cairo_context_set_font_options(pango_, opts);
      cairo_font_options_destroy(opts);
      pango_cairo_update_context(cr_, pango_);
    }
    PangoLayout* layout = pango_layout_new(pango_);
    pango_layout_set_font_description(layout, lf->desc);
    pango_layout_set_text(layout, utf8, -1);
    const double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    cairo_save(cr_);
    Set_colour(cr_, c);
    // Puts the baseline at y plus the font's rounded ascent, whatever ascent the layout itself
    // has: with y 100, ascent 12 and a layout baseline of 11.5 the layout starts at 100.5 and its
    // baseline falls on 112. The width scale comes after the move, so it stretches the glyphs but
    // not x.
    cairo_translate(cr_, x, y + lf->metrics.ascent - baseline);
    if (lf->x_scale != 1.0) cairo_scale(cr_, lf->x_scale, 1.0);
    pango_cairo_show_layout(cr_, layout);
    cairo_restore(cr_);
    g_object_unref(layout);
  }

  void Blit(const cv_image& img, const cv_rect& dst, bool inverted) override {
    if (!cr_ || img.width <= 0 || img.height <= 0 || dst.w <= 0 || dst.h <= 0 || !img.pixels)
      return;
    const bool direct = img.bits == 32;
    if (!direct && (img.bits != 1 && img.bits != 8)) return;
    if (!direct && (!img.palette || img.palette_size <= 0)) return;
    cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.width, img.height);
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(src);
      return;
    }
    uint8_t* data = cairo_image_surface_get_data(src);
    const int stride = cairo_image_surface_get_stride(src);
    for (int y = 0; y < img.height; y++) {
      const uint8_t* in = img.pixels + static_cast<size_t>(y) * img.stride;
      auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < img.width; x++) {
        colorref c;
        if (direct) {
          memcpy(&c, in + 4 * x, 4);
        } else {
          // At 1 bit per pixel, x 10 reads byte 1 and shifts by 5, the third bit from the top. An
          // index past the palette's end is drawn black.
          const int i = img.bits == 1 ? (in[x >> 3] >> (7 - (x & 7))) & 1 : in[x];
          c = i < img.palette_size ? img.palette[i] : 0;
        }
        if (inverted) c = Inverse_colour(c);
        // Swaps red and blue, from the colour's 0x00BBGGRR to cairo's 0x00RRGGBB.
        out[x] = (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
      }
    }
    // Cairo must be told that the pixels were written behind its back before it uses the surface
    // as a source.
    cairo_surface_mark_dirty(src);
    cairo_save(cr_);
    // This clip narrows the caller's clip and ends with the restore, which also takes back the
    // scale and the source.
    cairo_rectangle(cr_, dst.x, dst.y, dst.w, dst.h);
    cairo_clip(cr_);
    cairo_translate(cr_, dst.x, dst.y);
    cairo_scale(cr_, double(dst.w) / img.width, double(dst.h) / img.height);
    cairo_set_source_surface(cr_, src, 0, 0);
    // Takes the nearest source pixel, so stretched pictures keep hard edges and no blended colours
    // appear.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(src);
  }

  bool Start_page() override {
    if (kind_ != KIND_PNG_PAGES) return ok_;
    if (cr_) return ok_;
    if (!Open_image()) ok_ = false;
    return ok_;
  }

  bool End_page() override {
    if (!cr_) return ok_;
    // Counted before the page is handed over, so the first page is number 1.
    page_++;
    if (kind_ == KIND_PDF) {
      cairo_show_page(cr_);
      if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) ok_ = false;
    } else if (kind_ == KIND_PNG_PAGES) {
      const std::vector<uint8_t> png = Png();
      if (png.empty() || !sink_.page || !sink_.page(sink_.ctx, page_, png.data(), png.size()))
        ok_ = false;
      // Dropped even when the sink failed, so that the next Start_page makes a new image; the
      // failure stays in ok_.
      Drop();
    }
    return ok_;
  }

  bool Finish() override {
    if (kind_ == KIND_PDF && surface_) {
      // Finishing writes out the rest of the document through Pdf_write, so the status is only
      // final afterwards. A PNG page still open is not handed over here: End_page must come first.
      cairo_surface_finish(surface_);
      if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) ok_ = false;
    }
    return ok_;
  }

 private:
  bool Open_image() {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w_, h_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
    if (!Open_context(1.0)) return false;
    Fill({0, 0, w_, h_}, 0xFFFFFF);
    return true;
  }

  bool Open_context(double scale) {
    cr_ = cairo_create(surface_);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
    cairo_scale(cr_, scale, scale);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    // A new context starts unclipped, so the remembered clip is set again.
    if (clip_on_) Clip(&clip_);
    return true;
  }

  void Drop() {
    if (pango_) g_object_unref(pango_);
    pango_ = nullptr;
    if (cr_) cairo_destroy(cr_);
    cr_ = nullptr;
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }

  void Use_pen(const cv_pen& pen) {
    const int pw = pen.width < 1 ? 1 : pen.width;
    Set_colour(cr_, pen.colour);
    cairo_set_line_width(cr_, pw);
    if (pen.style == PEN_DASH) {
      const double d[2] = {6.0 * pw, 2.0 * pw};
      cairo_set_dash(cr_, d, 2, 0);
    } else if (pen.style == PEN_DOT) {
      const double d[2] = {1.0 * pw, 1.0 * pw};
      cairo_set_dash(cr_, d, 2, 0);
    } else {
      // The dash pattern stays in the context between calls; without this a solid stroke would
      // inherit the last pen's dashes.
      cairo_set_dash(cr_, nullptr, 0, 0);
    }
  }

  // Records the failure in ok_ as well as returning it to cairo, which then puts the surface in
  // its error state.
  static cairo_status_t Pdf_write(void* closure, const unsigned char* data, unsigned int n) {
    auto* self = static_cast<Cairo_canvas*>(closure);
    if (!self->sink_.write || !self->sink_.write(self->sink_.ctx, data, n)) {
      self->ok_ = false;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  canvas_kind kind_;
  int32_t w_, h_;
  int dpi_;
  canvas_sink sink_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* pango_ = nullptr;
  // Once false it stays false, so one failed page or write fails the whole document.
  bool ok_ = true;
  int page_ = 0;
  bool clip_on_ = false;
  cv_rect clip_{};
};

std::unique_ptr<Canvas> Make(canvas_kind kind, int32_t w, int32_t h, int dpi,
                             const canvas_sink& sink) {
  auto c = std::make_unique<Cairo_canvas>(kind, w, h, dpi, sink);
  if (!c->Open()) return nullptr;
  return c;
}

}  // namespace

std::unique_ptr<Canvas> Canvas_image(int32_t w, int32_t h) {
  return Make(KIND_IMAGE, w, h, 96, canvas_sink{});
}

std::vector<uint32_t> Canvas_pixels(Canvas* c) {
  auto* cc = dynamic_cast<Cairo_canvas*>(c);
  return cc ? cc->Pixels() : std::vector<uint32_t>{};
}

std::vector<uint8_t> Canvas_png(Canvas* c) {
  auto* cc = dynamic_cast<Cairo_canvas*>(c);
  return cc ? cc->Png() : std::vector<uint8_t>{};
}

std::unique_ptr<Canvas> Canvas_pdf(int32_t w, int32_t h, int dpi, const canvas_sink& sink) {
  // A dpi of zero or less becomes 72, one pixel to the point, which also keeps Open from dividing
  // by zero.
  return Make(KIND_PDF, w, h, dpi > 0 ? dpi : 72, sink);
}

std::unique_ptr<Canvas> Canvas_png_pages(int32_t w, int32_t h, int dpi, const canvas_sink& sink) {
  return Make(KIND_PNG_PAGES, w, h, dpi > 0 ? dpi : 72, sink);
}
