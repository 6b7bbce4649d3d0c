// The cairo canvases: pixels where the classic drawing calls put them, the
// real font's metrics, PDF and PNG documents page by page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace {

constexpr colorref RED = 0x0000FF;  // 0x00BBGGRR
constexpr colorref WHITE = 0xFFFFFF;

// Swaps the red and blue bytes, since a colorref keeps red lowest and the pixels keep it highest:
// 0x0000FF becomes 0xFF0000. Green stays in the middle.
uint32_t Rgb(colorref c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// A canvas with a copy of its pixels. The copy is empty until Read() is called and does not follow
// later drawing, so Read() has to come after the last drawing call and before At() or Count().
struct image {
  std::unique_ptr<Canvas> c;
  std::vector<uint32_t> px;
  // The pixels lie row by row without gaps. Neither coordinate is checked against the size.
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * c->Width() + x]; }
  void Read() { px = Canvas_pixels(c.get()); }
  // Pixels of a colour inside the rectangle, and outside it.
  std::pair<int, int> Count(colorref col, cv_rect r) const {
    int in = 0, out = 0;
    for (int y = 0; y < c->Height(); y++)
      for (int x = 0; x < c->Width(); x++) {
        if (At(x, y) != Rgb(col)) continue;
        // The right and bottom edges are outside: {2, 3, 5, 4} covers x 2 to 6 and y 3 to 6.
        const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        (inside ? in : out)++;
      }
    return {in, out};
  }
};

// The canvas pointer is null when the size cannot be had.
image Image(int w, int h) { return image{Canvas_image(w, h), {}}; }

TEST(Canvas_image, ShapesCoverExactlyTheirPixels) {
  // covers is the area a shape may touch, and pixels is how many of its points must be red. The
  // draw functions capture nothing, which lets them be stored as plain function pointers.
  struct shape_case {
    const char* what;
    void (*draw)(Canvas*);
    cv_rect covers;
    int pixels;
  };
  const shape_case cases[] = {
      {"fill",
       [](Canvas* c) {
         c->Fill({2, 3, 5, 4}, RED);
       },
       {2, 3, 5, 4},
       20},
      {"solid frame of width 2 lies inside",
       [](Canvas* c) {
         // The 10 x 8 outline less the 6 x 4 hole left by two pixels on every side is 80 - 24 = 56
         // pixels.
         c->Frame({2, 2, 10, 8}, {RED, PEN_SOLID, 2});
       },
       {2, 2, 10, 8},
       10 * 8 - 6 * 4},
      {"horizontal line leaves its end out",
       [](Canvas* c) {
         c->Line({3, 5}, {8, 5}, {RED, PEN_SOLID, 1});
       },
       {3, 5, 5, 1},
       5},
      {"vertical line leaves its end out",
       [](Canvas* c) {
         // Drawn upwards, the line includes its start at y 9 and leaves out its end at y 2, so
         // rows 3 to 9 are covered.
         c->Line({4, 9}, {4, 2}, {RED, PEN_SOLID, 1});
       },
       {4, 3, 1, 7},
       7},
      {"3-pixel rule",
       [](Canvas* c) {
         // A wide line is centred on its coordinate: width 3 at y 6 covers rows 5 to 7, and 16 x 3
         // = 48 pixels.
         c->Line({0, 6}, {16, 6}, {RED, PEN_SOLID, 3});
       },
       {0, 5, 16, 3},
       48},
  };
  for (const shape_case& k : cases) {
    // A new canvas for each shape keeps the counts apart.
    image im = Image(20, 12);
    ASSERT_TRUE(im.c) << k.what;
    k.draw(im.c.get());
    im.Read();
    const auto [in, out] = im.Count(RED, k.covers);
    EXPECT_EQ(in, k.pixels) << k.what;
    EXPECT_EQ(out, 0) << k.what;
  }
}

TEST(Canvas_image, ClipKeepsDrawingInside) {
  image im = Image(20, 20);
  const cv_rect clip{5, 5, 4, 4};
  im.c->Clip(&clip);
  // The fill asks for the whole canvas, but the 4 x 4 clip leaves 16 pixels.
  im.c->Fill({0, 0, 20, 20}, RED);
  // A null rectangle lifts the clip again.
  im.c->Clip(nullptr);
  im.Read();
  EXPECT_EQ(im.Count(RED, clip), std::make_pair(16, 0));
}

TEST(Canvas_image, PieFillsItsQuarterOnly) {
  image im = Image(40, 40);
  // Angles start at the right and run anticlockwise, while y grows downwards. The quarter
  // therefore lies at x 20 to 30 and y 10 to 20.
  im.c->Pie(20, 20, 10, 0, 90, RED);  // upper right quarter
  im.Read();
  const auto [in, out] = im.Count(RED, {20, 10, 11, 11});
  // The bound is below 78 because pixels on the rim that are not pure red are not counted.
  EXPECT_GT(in, 60);  // about a quarter of pi r^2 = 78
  EXPECT_EQ(out, 0);
  // This point is 5 right and 5 up from the centre, about 7 away and so inside the radius of 10.
  // The next one lies in the opposite quarter.
  EXPECT_EQ(im.At(25, 15), Rgb(RED));
  EXPECT_EQ(im.At(15, 25), Rgb(WHITE));
}

TEST(Canvas_image, OneBitBlitStretchesThroughItsPalette) {
  // 2 x 2 picture: set pixels on the diagonal.
  const uint8_t bits[8] = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
  // A set bit takes the second colour and a clear bit the first. Each row of bits fills 4 bytes,
  // and the highest bit is the leftmost pixel: 0x80 sets column 0 and 0x40 column 1.
  const colorref pal[2] = {WHITE, RED};
  for (bool inverted : {false, true}) {
    image im = Image(8, 8);
    im.c->Fill({0, 0, 8, 8}, 0x00FF00);
    // Each source pixel becomes a 2 x 2 block, so the target spans 2 to 5 both ways. (5, 2) falls
    // in the clear upper right pixel and (5, 5) in the set lower right one.
    im.c->Blit({2, 2, 1, bits, 4, pal, 2}, {2, 2, 4, 4}, inverted);
    im.Read();
    const colorref set = inverted ? Inverse_colour(RED) : RED;
    const colorref clear = inverted ? Inverse_colour(WHITE) : WHITE;
    EXPECT_EQ(im.At(2, 2), Rgb(set));
    EXPECT_EQ(im.At(5, 5), Rgb(set));
    EXPECT_EQ(im.At(5, 2), Rgb(clear));
    EXPECT_EQ(im.At(1, 1), Rgb(0x00FF00));  // outside the target
    EXPECT_EQ(im.At(6, 6), Rgb(0x00FF00));
  }
}

TEST(Canvas_font, CellHeightAskedIsTheHeightGot) {
  // The height asked for is that of the whole cell, so ascent and descent together must give it
  // exactly, without a rounding error at small sizes.
  for (int h : {8, 13, 16, 24, 50}) {
    font_metrics m{};
    ASSERT_TRUE(canvas_font_source.metrics("Courier", h, 0, 400, &m)) << h;
    EXPECT_EQ(m.height, h);
    EXPECT_EQ(m.ascent + m.descent, h);
    EXPECT_GT(m.descent, 0) << h;
    EXPECT_GT(m.ave_width, 0);
    // A monospaced face: every letter as wide as the average.
    EXPECT_EQ(m.max_width, m.ave_width) << h;
  }
  font_metrics small{}, large{}, wide{}, bold{};
  canvas_font_source.metrics("Courier", 12, 0, 400, &small);
  canvas_font_source.metrics("Courier", 36, 0, 400, &large);
  canvas_font_source.metrics("Courier", 16, 20, 400, &wide);
  canvas_font_source.metrics("Courier", 16, 0, 700, &bold);
  // Three times the height should give about three times the width; asking for more than twice
  // leaves room for rounding.
  EXPECT_GT(large.ave_width, 2 * small.ave_width);
  // A width other than 0 replaces the font's natural one.
  EXPECT_EQ(wide.ave_width, 20);
  EXPECT_EQ(bold.weight, 700);
  font_metrics none{};
  EXPECT_FALSE(canvas_font_source.metrics("Courier", 0, 0, 400, &none));
}

TEST(Canvas_font, TextStaysInItsCells) {
  font_metrics m{};
  ASSERT_TRUE(canvas_font_source.metrics("Courier", 20, 0, 400, &m));
  image im = Image(200, 60);
  im.c->Text(10, 20, "WWWW", {"Courier", 20, 0, 400}, 0);
  im.Read();
  int inked = 0, outside = 0;
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 200; x++) {
      if (im.At(x, y) == Rgb(WHITE)) continue;
      // The four cells start at x 10. One more column is allowed on the right for the edge of the
      // last letter.
      const bool in = x >= 10 && x < 10 + 4 * m.ave_width + 1 && y >= 20 && y < 20 + m.height;
      (in ? inked : outside)++;
    }
  // Without this, a canvas left blank would pass the check on stray ink.
  EXPECT_GT(inked, 40);
  EXPECT_EQ(outside, 0);
}

// Collects what a document delivers: bytes for a stream, pages for whole pages. With fail set, the
// callbacks still store the data but report failure.
struct sink_record {
  std::string bytes;
  std::vector<std::string> pages;
  bool fail = false;
};
// The sink keeps the bare pointer r, so the record must outlive the document. The tests declare it
// first, which means it is destroyed last.
canvas_sink Sink(sink_record* r) {
  return canvas_sink{r,
                     [](void* ctx, const uint8_t* d, size_t n) {
                       auto* s = static_cast<sink_record*>(ctx);
                       s->bytes.append(reinterpret_cast<const char*>(d), n);
                       return !s->fail;
                     },
                     [](void* ctx, int page, const uint8_t* d, size_t n) {
                       auto* s = static_cast<sink_record*>(ctx);
                       // Pages must arrive in order, counted from 1; a repeated or skipped number
                       // is refused.
                       if (page != static_cast<int>(s->pages.size()) + 1) return false;
                       s->pages.emplace_back(reinterpret_cast<const char*>(d), n);
                       return !s->fail;
                     }};
}

TEST(Canvas_documents, PdfHasOnePagePerEndedPage) {
  sink_record r;
  auto doc = Canvas_pdf(2480, 3508, 300, Sink(&r));
  ASSERT_TRUE(doc);
  for (int p = 0; p < 2; p++) {
    ASSERT_TRUE(doc->Start_page());
    doc->Fill({100, 100, 500, 500}, 0);
    doc->Text(100, 700, "Page", {"Courier", 70, 0, 400}, 0);
    ASSERT_TRUE(doc->End_page());
  }
  ASSERT_TRUE(doc->Finish());
  EXPECT_EQ(r.bytes.rfind("%PDF", 0), 0u);
  EXPECT_NE(r.bytes.find("/Count 2"), std::string::npos);
  // The page size is given in points, 72 to the inch: 2480 pixels at 300 per inch are 2480 * 72 /
  // 300 = 595.2, and 3508 give 841.92.
  EXPECT_NE(r.bytes.find("/MediaBox [ 0 0 595.2 841.92 ]"), std::string::npos);
}

TEST(Canvas_documents, PngPagesComeWholeOneByOne) {
  sink_record r;
  auto doc = Canvas_png_pages(300, 400, 300, Sink(&r));
  ASSERT_TRUE(doc);
  for (int p = 0; p < 3; p++) {
    doc->Start_page();
    // The bar grows from 10 to 30 pixels, so the first and last pages must differ. Equal files
    // would mean that drawing was lost or a page was sent twice.
    doc->Fill({0, 0, 10 * (p + 1), 10}, 0);
    doc->End_page();
  }
  EXPECT_TRUE(doc->Finish());
  ASSERT_EQ(r.pages.size(), 3u);
  // A PNG file starts with one byte ahead of the letters, hence the offset of 1.
  for (const std::string& png : r.pages) EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_NE(r.pages[0], r.pages[2]);
}

TEST(Canvas_documents, AFailingSinkFailsTheDocument) {
  sink_record r;
  r.fail = true;
  auto pdf = Canvas_pdf(200, 200, 72, Sink(&r));
  ASSERT_TRUE(pdf);
  pdf->Start_page();
  pdf->Fill({0, 0, 10, 10}, 0);
  pdf->End_page();
  // For PDF the failure is checked at the end of the document.
  EXPECT_FALSE(pdf->Finish());
  sink_record r2;
  r2.fail = true;
  auto png = Canvas_png_pages(20, 20, 72, Sink(&r2));
  png->Start_page();
  // A PNG page is handed over when it ends, so the failure shows here already, and Finish() must
  // still report it afterwards.
  EXPECT_FALSE(png->End_page());
  EXPECT_FALSE(png->Finish());
}

TEST(Canvas_image, ImpossibleSizesMakeNoCanvas) {
  // A zero, a negative and an oversized side each have to give a null pointer.
  EXPECT_FALSE(Canvas_image(0, 10));
  EXPECT_FALSE(Canvas_image(10, -1));
  EXPECT_FALSE(Canvas_image(100000, 10));
}

}  // namespace
