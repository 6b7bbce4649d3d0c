// The display font through Pango (see canvas_font.h): the face by
// fontconfig's choice (a face not installed becomes its nearest, as
// "Courier" becomes a monospaced face), the size chosen so that ascent and
// descent fill the cell height asked for, metrics rounded to whole pixels.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_font.h"

#if defined(__SANITIZE_ADDRESS__)
#define QX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_LEAK_CHECKED 1
#endif
#endif

#ifdef QX_LEAK_CHECKED
// fontconfig keeps its configuration and font list for the life of the
// process and never frees them: the leak checker would report that cache at
// every exit of a program that drew text, hiding a real leak behind it. Only
// allocations made inside fontconfig are left out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

struct font_entry {
  std::string face;
  int32_t height, width, weight;
  loaded_font font;
};

constexpr size_t FONT_CACHE_MAX = 96;
std::vector<font_entry>* cache = nullptr;
PangoFontMap* font_map = nullptr;
PangoContext* metrics_context = nullptr;

PangoContext* Metrics_context() {
  if (!metrics_context) {
    metrics_context = pango_font_map_create_context(Canvas_font_map());
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(metrics_context, opts);
    cairo_font_options_destroy(opts);
  }
  return metrics_context;
}

// Ascent, descent and average width in pixels of the description at its size.
bool Measure(PangoFontDescription* desc, double* ascent, double* descent, double* ave) {
  PangoFont* f = pango_font_map_load_font(Canvas_font_map(), Metrics_context(), desc);
  if (!f) return false;
  PangoFontMetrics* m = pango_font_get_metrics(f, nullptr);
  *ascent = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
  *descent = pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
  *ave = pango_font_metrics_get_approximate_char_width(m) / double(PANGO_SCALE);
  pango_font_metrics_unref(m);
  g_object_unref(f);
  return *ascent + *descent > 0;
}

// The advance of the widest of a few wide letters.
double Widest(PangoFontDescription* desc) {
  PangoLayout* layout = pango_layout_new(Metrics_context());
  pango_layout_set_font_description(layout, desc);
  double widest = 0;
  for (const char* s : {"W", "M", "@", "m"}) {
    pango_layout_set_text(layout, s, -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    if (w > widest) widest = w;
  }
  g_object_unref(layout);
  return widest;
}

bool Make_font(const char* face, int32_t height, int32_t width, int32_t weight, loaded_font* out) {
  if (height < 0) height = -height;
  if (height == 0 || height > 2000 || width < 0 || width > 2000) return false;
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, face && face[0] ? face : "monospace");
  const int w8 = weight <= 0 ? 400 : weight < 100 ? 100 : weight > 1000 ? 1000 : weight;
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(w8));
  // First at the cell height as em size, then scaled so that ascent and
  // descent together come to the cell height.
  double asc = 0, desc_px = 0, ave = 0;
  pango_font_description_set_absolute_size(desc, height * double(PANGO_SCALE));
  if (!Measure(desc, &asc, &desc_px, &ave)) {
    pango_font_description_free(desc);
    return false;
  }
  const double em = height * height / (asc + desc_px);
  pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
  if (!Measure(desc, &asc, &desc_px, &ave) || ave <= 0) {
    pango_font_description_free(desc);
    return false;
  }
  font_metrics m{};
  m.height = height;
  m.ascent = static_cast<int32_t>(std::lround(asc * height / (asc + desc_px)));
  if (m.ascent > height) m.ascent = height;
  m.descent = height - m.ascent;
  const int32_t natural = static_cast<int32_t>(std::lround(ave));
  m.ave_width = width > 0 ? width : (natural > 0 ? natural : 1);
  out->x_scale = width > 0 ? double(width) / ave : 1.0;
  const double widest = Widest(desc) * out->x_scale;
  m.max_width = static_cast<int32_t>(std::lround(widest));
  if (m.max_width < m.ave_width) m.max_width = m.ave_width;
  m.weight = w8;
  out->desc = desc;
  out->metrics = m;
  return true;
}

bool Pango_metrics(const char* face, int32_t height, int32_t width, int32_t weight,
                   font_metrics* out) {
  const loaded_font* f = Load_font(face, height, width, weight);
  if (!f) return false;
  *out = f->metrics;
  return true;
}

}  // namespace

PangoFontMap* Canvas_font_map() {
  if (!font_map) font_map = pango_cairo_font_map_new();
  return font_map;
}

const loaded_font* Load_font(const char* face, int32_t height, int32_t width, int32_t weight) {
  if (!cache) {
    // Room for every entry at once: a font handed out stays where it is
    // until the cache is emptied.
    cache = new std::vector<font_entry>;
    cache->reserve(FONT_CACHE_MAX);
  }
  const std::string f = face ? face : "";
  for (const font_entry& e : *cache)
    if (e.height == height && e.width == width && e.weight == weight && e.face == f) return &e.font;
  loaded_font lf{};
  if (!Make_font(face, height, width, weight, &lf)) return nullptr;
  if (cache->size() >= FONT_CACHE_MAX) {
    for (font_entry& e : *cache) pango_font_description_free(e.font.desc);
    cache->clear();
  }
  cache->push_back(font_entry{f, height, width, weight, lf});
  return &cache->back().font;
}

const font_source canvas_font_source = {Pango_metrics};

bool Canvas_font_em(const cv_font& f, std::string* family, double* em_px) {
  const loaded_font* lf = Load_font(f.face, f.height, f.width, f.weight);
  if (!lf) return false;
  const char* fam = pango_font_description_get_family(lf->desc);
  *family = fam ? fam : "";
  *em_px = pango_font_description_get_size(lf->desc) / double(PANGO_SCALE);
  return true;
}
