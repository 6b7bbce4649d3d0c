// BMP2BMP: sources stacked first on top in the destination type's layout,
// colours mapped to the display palette, every refusal leaving no output
// (and an older file as it was), and the reader's checks of what it reads.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "service/bmp_format.h"
#include "service/bmp_reader.h"
#include "tests/service/bmp_test_files.h"
#include "tests/service/icon_test_env.h"

namespace fs = std::filesystem;

namespace {

using Bmp_combine = Icon_tree_test;

uint32_t Le(const std::string& s, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

// Row y (from the top) of a bottom-up file whose pixels start at 'offset'.
std::string Row(const std::string& file, int y, int row_bytes) {
  const int height = static_cast<int>(Le(file, 22, 4));
  const size_t at = Le(file, 10, 4) + static_cast<size_t>(height - 1 - y) * row_bytes;
  return file.substr(at, row_bytes);
}

uint32_t Diagonal(int y) { return 0x8000u >> y | 1u; }
uint32_t Stripes(int y) { return y % 2 ? 0x0F0Fu : 0xFF00u; }

TEST_F(Bmp_combine, TwoSmallMonoSourcesStackFirstOnTopInFourByteRows) {
  Write_file(At("a.bmp"), Bmp_bytes(Mono_bmp(16, 10, Diagonal)));
  Write_file(At("b.bmp"), Bmp_bytes(Mono_bmp(16, 10, Stripes)));
  EXPECT_EQ(Run("BMP2BMP s1_x.bmp 2 1 a.bmp b.bmp"),
            "saved:    142 bytes;  16w  20h  2i  s1_x.bmp\n");
  const std::string f = Read_file(At("s1_x.bmp"));
  ASSERT_EQ(f.size(), 142u);
  EXPECT_EQ(f.substr(0, 2), "BM");
  EXPECT_EQ(Le(f, 2, 4), 142u);  // file size
  EXPECT_EQ(Le(f, 10, 4), 62u);  // pixels after 14 + 40 + 2 colours
  EXPECT_EQ(Le(f, 18, 4), 16u);
  EXPECT_EQ(Le(f, 22, 4), 20u);
  EXPECT_EQ(Le(f, 28, 2), 1u);
  EXPECT_EQ(Le(f, 34, 4), 80u);        // 20 rows of 4 bytes
  EXPECT_EQ(Le(f, 54, 4), 0xFFFFFFu);  // white, then black
  EXPECT_EQ(Le(f, 58, 4), 0u);
  for (int y = 0; y < 20; ++y) {
    const uint32_t p = y < 10 ? Diagonal(y) : Stripes(y - 10);
    const std::string want = {static_cast<char>(p >> 8), static_cast<char>(p & 0xFF), 0, 0};
    EXPECT_EQ(Row(f, y, 4), want) << "row " << y;
  }
}

TEST_F(Bmp_combine, ColoursMapToTheDisplayPaletteAndTheMarkPassesUnchanged) {
  // Small colour: entry 13 is green here (nearest would be 10) and stays 13;
  // FA0505 becomes red, entry 9; near-black 010101 becomes 0.
  test_bmp s4{16, 10, 4, std::vector<uint32_t>(16, 0x010101), {}};
  s4.palette[13] = 0x00FF00, s4.palette[2] = 0xFA0505;
  s4.rows.assign(10, std::vector<int>(16, 5));
  for (int x = 0; x < 16; ++x) s4.rows[0][x] = x < 8 ? 13 : 2;
  Write_file(At("c.bmp"), Bmp_bytes(s4));
  EXPECT_EQ(Run("BMP2BMP s4_c.bmp 2 1 c.bmp"), "saved:    198 bytes;  16w  10h  1i  s4_c.bmp\n");
  const std::string f = Read_file(At("s4_c.bmp"));
  EXPECT_EQ(Le(f, 10, 4), 14u + 40 + 64);
  EXPECT_EQ(Row(f, 0, 8), std::string(4, '\xDD') + std::string(4, '\x99'));
  EXPECT_EQ(Row(f, 5, 8), std::string(8, '\0'));

  // Large colour: 0xFF stays, the others go to the nearest of the first 248.
  test_bmp l8{16, 20, 8, std::vector<uint32_t>(256, 0), {}};
  l8.palette[0xFF] = 0x123456, l8.palette[7] = 0xFA0505, l8.palette[8] = 0x33CC66,
  l8.palette[9] = 0x7F7F7F, l8.palette[10] = 0xFDD6CC;
  l8.rows.assign(20, std::vector<int>(16, 0));
  const int values[] = {0xFF, 7, 8, 9, 10};
  for (int x = 0; x < 5; ++x) l8.rows[3][x] = values[x];
  Write_file(At("d.bmp"), Bmp_bytes(l8));
  EXPECT_EQ(Run("BMP2BMP l8_d.bmp 1 1 d.bmp"), "saved:   1398 bytes;  16w  20h  1i  l8_d.bmp\n");
  const std::string g = Read_file(At("l8_d.bmp"));
  // 0x33CC66: red level 1, green 4, blue 2 of the cube (16 + b + 6r + 36g);
  // 7F7F7F is entry 239; the mark's own colour FDD6CC is not mapped to 0xFF.
  const std::string want = {'\xFF', 9, static_cast<char>(16 + 2 + 6 + 144), static_cast<char>(239)};
  EXPECT_EQ(Row(g, 3, 16).substr(0, 4), want);
  EXPECT_NE(static_cast<uint8_t>(Row(g, 3, 16)[4]), 0xFF);
  EXPECT_EQ(Le(g, 54 + 4 * 0xFF, 4), 0xFDD6CCu);  // the mark's palette entry
  EXPECT_EQ(Le(g, 54 + 4 * 46, 4), 0xFF0000u);    // cube red 5
}

TEST_F(Bmp_combine, NearestPaletteIndex) {
  const rgb* p256 = Palette_256();
  struct {
    const rgb* pal;
    int count;
    rgb c;
    int want;
  } cases[] = {
      {palette_16, 16, {0xFA, 0x05, 0x05}, 9},
      {p256, 248, {0xFA, 0x05, 0x05}, 9},       // FF0000 also at 46 and 233: the lowest wins
      {palette_16, 16, {0x40, 0x40, 0x40}, 0},  // equally near 000000 and 808080
      {palette_16, 16, {0xC0, 0xC0, 0xC0}, 7},
      {p256, 248, {0x99, 0x33, 0x00}, 16 + 0 + 18 + 36},
      {p256, 248, {0xFD, 0xD6, 0xCC}, 16 + 4 + 30 + 144},  // not the mark at 255
      {p256, 256, {0xFD, 0xD6, 0xCC}, 255},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Nearest_palette_index(c.pal, c.count, c.c), c.want) << int(c.c.r) << " " << c.count;
}

TEST_F(Bmp_combine, LargeMonoThreeCellsHasEightByteRowsAndUpperCaseNamesAreAccepted) {
  Write_file(At("w.bmp"), Bmp_bytes(Mono_bmp(48, 20, Diagonal)));
  EXPECT_EQ(Run("BMP2BMP l1_w.bmp 3 1 w.bmp"), "saved:    222 bytes;  48w  20h  1i  l1_w.bmp\n");
  const std::string f = Read_file(At("l1_w.bmp"));
  EXPECT_EQ(Le(f, 34, 4), 160u);  // 20 rows of 8
  EXPECT_EQ(Row(f, 0, 8), std::string("\x80\x01\x00\x00\x80\x01\x00\x00", 8));
  EXPECT_EQ(Bmp_row_bytes(ICON_TYPE_L1, 3), 8);
  EXPECT_EQ(Icon_row_bytes(ICON_TYPE_L1, 3), 6);

  Write_file(At("c.bmp"), Bmp_bytes(test_bmp{8, 10, 4, std::vector<uint32_t>(16, 0), {}}));
  EXPECT_EQ(Run("BMP2BMP S4_ICON.BMP 1 1 c.bmp"),
            "saved:    158 bytes;   8w  10h  1i  S4_ICON.BMP\n");
  EXPECT_EQ(Le(Read_file(At("S4_ICON.BMP")), 28, 2), 4u);
  // Into the icon folder beside the working directory.
  EXPECT_EQ(Run("BMP2BMP ../Bmp/s4_new.bmp 1 1 c.bmp"),
            "saved:    158 bytes;   8w  10h  1i  ../Bmp/s4_new.bmp\n");
  EXPECT_TRUE(fs::exists(root + "/Bmp/s4_new.bmp"));
}

TEST_F(Bmp_combine, RefusedInputLeavesNoOutputAndAnOldOneAsItWas) {
  Write_file(At("a.bmp"), Bmp_bytes(Mono_bmp(16, 10, Diagonal)));
  Write_file(At("narrow.bmp"), Bmp_bytes(Mono_bmp(8, 10, Diagonal)));
  Write_file(At("short.bmp"), Bmp_bytes(Mono_bmp(16, 5, Diagonal)));
  Write_file(At("four.bmp"), Bmp_bytes(test_bmp{16, 10, 4, std::vector<uint32_t>(16, 0), {}}));
  Write_file(At("tiny.bmp"), std::string(57, 'B'));
  std::string not_bm = Bmp_bytes(Mono_bmp(16, 10, Diagonal));
  not_bm[1] = 'N';
  Write_file(At("notbm.bmp"), not_bm);
  test_bmp sized = Mono_bmp(16, 10, Diagonal);
  sized.image_size = 44;
  Write_file(At("sized.bmp"), Bmp_bytes(sized));
  std::string cut = Bmp_bytes(Mono_bmp(16, 10, Diagonal));
  cut[34] = 0;  // image size not given, and the rows cut short
  Write_file(At("cut.bmp"), cut.substr(0, cut.size() - 8));
  Write_file(At("big.bmp"), std::string(1048576, 'B'));
  std::string rle = Bmp_bytes(Mono_bmp(16, 10, Diagonal));
  rle[30] = 1;
  Write_file(At("rle.bmp"), rle);

  struct {
    const char* sources;
    const char* out;
  } cases[] = {
      {"a.bmp nosuch.bmp", "ERROR: Could not open .bmp input file 2: nosuch.bmp\n"},
      {"narrow.bmp", "ERROR: narrow.bmp pixel width 8 is less than output pixel width 16\n"},
      {"short.bmp", "ERROR: short.bmp pixel height 5 is less than output pixel height 10\n"},
      {"four.bmp", "ERROR: four.bmp is NOT a 1-bit color Bitmap\n"},
      {"tiny.bmp", "ERROR: tiny.bmp is too small to contain BMP info\n"},
      {"notbm.bmp", "ERROR: notbm.bmp is NOT a valid Bitmap file\n"},
      {"sized.bmp", "ERROR: sized.bmp is NOT a valid Bitmap file\n"},
      {"cut.bmp", "ERROR: cut.bmp is NOT a valid Bitmap file\n"},
      {"rle.bmp", "ERROR: rle.bmp is NOT a valid Bitmap file\n"},
      {"big.bmp", "ERROR: big.bmp exceeds 1048575 bytes\n"},
      // The sources are read last first: the second is refused before the first.
      {"narrow.bmp short.bmp",
       "ERROR: short.bmp pixel height 5 is less than output pixel height 10\n"},
      // Refused after the good sources of the same output were read.
      {"narrow.bmp a.bmp", "ERROR: narrow.bmp pixel width 8 is less than output pixel width 16\n"},
  };
  for (const auto& c : cases) {
    Write_file(At("s1_old.bmp"), "old");
    EXPECT_EQ(Run(std::string("BMP2BMP s1_new.bmp 2 1 ") + c.sources, false), c.out) << c.sources;
    EXPECT_EQ(Run(std::string("BMP2BMP s1_old.bmp 2 1 ") + c.sources, false), c.out) << c.sources;
    EXPECT_FALSE(fs::exists(At("s1_new.bmp"))) << c.sources;
    EXPECT_EQ(Read_file(At("s1_old.bmp")), "old") << c.sources;
  }
  // Nothing but the sources and the old file: no temporary left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(root + "/run")) files += e.is_regular_file();
  EXPECT_EQ(files, 11);
}

TEST_F(Bmp_combine, ArgumentsCountsPrefixesAndTheTreeBound) {
  Write_file(At("a.bmp"), Bmp_bytes(Mono_bmp(16, 10, Diagonal)));
  for (const char* args :
       {"s1_x.bmp 2 1", "s1_x.bmp two 1 a.bmp", "s1_x.bmp 0 1 a.bmp", "s1_x.bmp 2 25 a.bmp", ""}) {
    Msg_box_reset();
    EXPECT_EQ(Run(std::string("BMP2BMP ") + args, false), "") << args;
    ASSERT_EQ(Msg_box_count(), 1) << args;
    EXPECT_EQ(Msg_box_last().text.rfind("Syntax:  BMP2BMP  dest  w  h  source(s)\n", 0), 0u);
    EXPECT_NE(Msg_box_last().text.find("'l8' = Large 8-bpp (640x480, 256 colors)"),
              std::string::npos);
  }
  std::string seventeen = "BMP2BMP s1_x.bmp 2 1";
  for (int k = 0; k < 17; ++k) seventeen += " a.bmp";
  EXPECT_EQ(Run(seventeen, false), "ERROR: Cannot specify more than 16 Win Source files\n");
  EXPECT_EQ(Run("BMP2BMP sub/x1_y.bmp 2 1 a.bmp", false),
            "ERROR: Bad dest .bmp fname prefix (must be s1|s4|l1|l8): x1_y.bmp\n");

  // Outside the tree above the working directory, by name or through a link.
  const std::string outside = dir + "/outside";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, root + "/Bmp/away");
  for (const std::string& dest : {outside + "/s1_x.bmp", std::string("../../s1_x.bmp"),
                                  std::string("../Bmp/away/s1_x.bmp"), std::string("/s1_x.bmp")}) {
    EXPECT_EQ(Run("BMP2BMP " + dest + " 2 1 a.bmp", false),
              "ERROR: " + dest + " lies outside the tree above the working directory\n");
  }
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(dir + "/s1_x.bmp"));
  // A link at the destination's name is never written through.
  Write_file(outside + "/victim", "keep");
  fs::create_symlink(outside + "/victim", At("s1_link.bmp"));
  EXPECT_EQ(Run("BMP2BMP s1_link.bmp 2 1 a.bmp", false),
            "ERROR: Could not create .bmp output file: s1_link.bmp\n");
  EXPECT_EQ(Read_file(outside + "/victim"), "keep");
  EXPECT_EQ(Run("BMP2BMP s1_plain.bmp 2 1 a.bmp"),
            "saved:    102 bytes;  16w  10h  1i  s1_plain.bmp\n");
}

TEST_F(Bmp_combine, ReaderDescribesRowsAndPalettesWithinTheFile) {
  // A top-down file (negative height) reads like the bottom-up one.
  // Image size 0 (not given), so each bound below is what refuses.
  test_bmp b{16, 3, 4, std::vector<uint32_t>(5, 0x102030), {{1, 2, 3}, {4}, {0, 0, 0, 0, 4}}, 0};
  const size_t head = 14 + 40 + 20;
  std::string up = Bmp_bytes(b);
  bmp_image img;
  std::string msg;
  ASSERT_TRUE(Bmp_parse(reinterpret_cast<const uint8_t*>(up.data()), up.size(), "u", &img, &msg));
  EXPECT_EQ(img.palette_count, 5);
  EXPECT_EQ(img.palette[4].g, 0x20);
  EXPECT_EQ(Bmp_pixel(Bmp_row(img, 0), 2, 4), 3);
  EXPECT_EQ(Bmp_pixel(Bmp_row(img, 2), 4, 4), 4);
  EXPECT_EQ(Bmp_row(img, 3), nullptr);
  // The same rows stored top first.
  std::string down = up.substr(0, head);
  down[22] = static_cast<char>(0xFD), down[23] = down[24] = down[25] = static_cast<char>(0xFF);
  for (int y = 0; y < 3; ++y) down += up.substr(head + 8 * (2 - y), 8);
  ASSERT_TRUE(
      Bmp_parse(reinterpret_cast<const uint8_t*>(down.data()), down.size(), "d", &img, &msg));
  EXPECT_TRUE(img.top_down);
  EXPECT_EQ(Bmp_pixel(Bmp_row(img, 0), 2, 4), 3);
  EXPECT_EQ(Bmp_pixel(Bmp_row(img, 2), 4, 4), 4);

  // Headers that point past the file or promise more than it holds.
  struct {
    size_t at;
    uint32_t value;
    int bytes;
  } bad[] = {
      {10, 0xFFFFFFF0u, 4},  // pixel offset past the end
      {10, 20, 4},           // pixel offset inside the headers
      {14, 12, 4},           // a header too short for an info header
      {14, 0x7FFFFFFFu, 4},  // a header longer than the file
      {18, 0, 4},            // no width
      {18, 0x7FFFFFFFu, 4},  // width beyond any file
      {22, 0x80000000u, 4},  // height at the negative limit
      {26, 2, 2},            // two planes
      {28, 3, 2},            // three bits a pixel
      {46, 17, 4},           // more colours than four bits allow
      {46, 16, 4},           // a palette reaching into the pixels
  };
  for (const auto& c : bad) {
    std::string f = up;
    for (int i = 0; i < c.bytes; ++i) f[c.at + i] = static_cast<char>(c.value >> (8 * i));
    EXPECT_FALSE(Bmp_parse(reinterpret_cast<const uint8_t*>(f.data()), f.size(), "f", &img, &msg))
        << c.at;
    EXPECT_EQ(msg, "ERROR: f is NOT a valid Bitmap file\n") << c.at;
  }
}

}  // namespace
