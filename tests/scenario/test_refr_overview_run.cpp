// The rack overview seen from outside: its frame and divider lines are in
// the dump's picture, each edge in the frame's colour where the cells inside
// are background.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

uint32_t Be32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 |
         static_cast<uint8_t>(s[at + 3]);
}

// The palette indices of an 8-bit palette PNG without interlace (what the
// fixed-pixel dump writes), row after row; empty when it is not one.
std::vector<uint8_t> Palette_pixels(const std::string& png, uint32_t* width, uint32_t* height) {
  std::string idat;
  *width = *height = 0;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t n = Be32(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      *width = Be32(png, at + 8), *height = Be32(png, at + 12);
      if (png[at + 16] != 8 || png[at + 17] != 3) return {};
    } else if (type == "IDAT") {
      idat += png.substr(at + 8, n);
    }
    at += 12 + n;
  }
  const size_t stride = *width + 1;
  std::vector<uint8_t> raw(stride * *height);
  uLongf len = raw.size();
  if (uncompress(raw.data(), &len, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) !=
          Z_OK ||
      len != raw.size())
    return {};
  std::vector<uint8_t> out(static_cast<size_t>(*width) * *height);
  for (uint32_t y = 0; y < *height; y++) {
    const uint8_t filter = raw[y * stride];
    for (uint32_t x = 0; x < *width; x++) {
      int v = raw[y * stride + 1 + x];
      const int left = x ? out[y * *width + x - 1] : 0, up = y ? out[(y - 1) * *width + x] : 0;
      if (filter == 1) v += left;
      else if (filter == 2) v += up;
      else if (filter == 3) v += (left + up) / 2;
      else if (filter == 4) {
        const int ul = x && y ? out[(y - 1) * *width + x - 1] : 0, p = left + up - ul;
        const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - ul);
        v += pa <= pb && pa <= pc ? left : pb <= pc ? up : ul;
      }
      out[y * *width + x] = static_cast<uint8_t>(v);
    }
  }
  return out;
}

class Refr_overview_run : public Screen_run {};

// A rack of one suction group with an air-cooled condenser of paired fans,
// whose overview is 01-0801; the rack line's overview entry opens it.
TEST_F(Refr_overview_run, FrameAndDividerLinesAreDrawn) {
  int code;
  const std::string out =
      Run(Put(refr_rack_exists, "1", "1") + Put(refr_num_of_sctn_grps_per_rack, "1", "1") +
              Put(refr_num_of_racks, "", "1") + Put(rfcd_cond_style, "1", "1") +
              Put(rfcd_air_paired_fans, "1", "1") + Put(rfcd_num_of_fans, "1", "4") +
              Put(rfcp_num_of_comp, "1", "3") +
              "KEY ENTER ENTER; KEY click:11:29 ENTER; WAIT 2; SCREEN DUMP o; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0801") << out;
  std::ifstream f(dir + "/o.png", std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  uint32_t w, h;
  const std::vector<uint8_t> px = Palette_pixels(png, &w, &h);
  ASSERT_EQ(w, 320u);
  ASSERT_EQ(h, 240u);
  ASSERT_EQ(px.size(), 320u * 240u);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
  // Inside the frame, between the fan rows: background.
  const uint8_t background = at(160, 75);
  // The frame spans rows 2..10 (pixel rows 19..109) over the whole width;
  // the lines lie half a cell into row 10 and, thick, into row 16; the
  // divider runs down rows 3..9 half a cell into column 31.
  const struct {
    const char* what;
    int x, y;
  } edges[] = {{"top", 160, 19},
               {"top", 300, 19},
               {"bottom", 100, 109},
               {"bottom", 250, 109},
               {"left", 0, 60},
               {"left", 0, 90},
               {"right", 319, 60},
               {"right", 319, 90},
               {"line of row 10", 60, 105},
               {"line of row 10", 200, 105},
               {"line of row 16", 60, 165},
               {"line of row 16", 200, 165},
               {"divider of column 31", 252, 40},
               {"divider of column 31", 252, 90}};
  const uint8_t frame = at(0, 60);
  EXPECT_NE(frame, background);
  for (const auto& e : edges)
    EXPECT_EQ(at(e.x, e.y), frame) << e.what << " at " << e.x << "," << e.y;
  // Next to each edge, inside: background.
  for (const auto& p : {std::pair{160, 21}, {100, 107}, {2, 60}, {317, 60}, {60, 108}, {250, 40}})
    EXPECT_EQ(at(p.first, p.second), background) << p.first << "," << p.second;
}

}  // namespace
