// Golden frames: one scene rendered on every frame-buffer type in both
// colour themes must give the stored frame hashes. The PNGs beside the hashes
// show the frames for review; QX_GOLDEN_UPDATE=1 rewrites both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_dump.h"
#include "Mmi/draw/lcd_lines.h"
#include "qx_test_paths.h"
#include "slib/crc32.h"
#include "tests/Mmi/lcd_env.h"

namespace {

// Ends in a slash, so file names are appended directly: frames.txt and one PNG for each scene
// name.
const std::string kDir = std::string(QX_SOURCE_DIR) + "/tests/Mmi/golden/";

// Draws on the current page only; the caller starts the display before and refreshes after. A
// change to any pixel here changes the frame hashes, which then have to be stored anew.
void Draw_scene() {
  Put_lcd_text(0, 0, " 12/14/26  Store 7           Unit 1    ", 40, 1);
  Put_lcd_text(2, 2, "Normal text, attribute 0", 24, 0);
  Put_lcd_text(2, 4, "Highlighted", 11, 1);
  Put_lcd_text(2, 6, "Message box body", 16, 15);
  Put_lcd_text(2, 8, "Cursor field", 12, 18);
  Put_lcd_text(2, 10, "Arrows \x7F\x80\x81\x82 deg \xB0 \xC4\xD6\xDC\xE9", 20, 0);
  // The row's offset on the page is the same -2 that both Draw_icon calls for row 12 pass.
  lcd_state.lcd_cur_page->icon_y[12] = -2;
  Draw_icon(6223, 1, 30, 12, -2, 0, 0);
  Draw_icon(6304, 0, 26, 12, -2, ATTR_FRAME | 3, 0);
  Put_lcd_text(30, 14, "on", 2, 0);
  for (int i = 0; i < 10; i++) {  // the main-menu icons, 4 x 3 cells each
    static const int menu_icons[10] = {6307, 6211, 6249, 6214, 6225, 6242, 6280, 6279, 6238, 6262};
    // Five icons to a row, 8 columns apart: i = 7 lands at column 16, row 19.
    Draw_icon(menu_icons[i], 0, (i % 5) * 8, 16 + (i / 5) * 3, 0, 0, 0);
  }
  Draw_cell_box(2, 12, 20, 4, 2, 3, 3);
  Put_lcd_text(4, 13, "Rounded box", 11, 0);
  point32 pts[4] = {{16, 150}, {100, 120}, {180, 155}, {300, 130}};
  shape s{0, 0, 0, 0, nullptr, 21, 4, pts};
  Draw_lines(&s);
  Show_progress_text("Progress line");
  Put_lcd_text(0, 23, "Message line", 12, 1);
}

TEST(Lcd_golden, SceneMatchesStoredFrames) {
  // Stays empty if frames.txt cannot be opened; a comparing run then stops at the first name.
  std::map<std::string, uint32_t> stored;
  {
    std::ifstream in(kDir + "frames.txt");
    std::string name;
    std::string hex;
    while (in >> name >> hex) stored[name] = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
  }
  const bool update = getenv("QX_GOLDEN_UPDATE") != nullptr;
  std::ostringstream out;
  for (uint8_t type : {LCDTYPE_S1, LCDTYPE_S4, LCDTYPE_L8})
    for (int theme : {0, 1}) {
      Lcd_start(type);
      // The theme is chosen after the display start and before the refresh that renders the scene.
      Select_color_tables(theme);
      Draw_scene();
      Refresh_frame_buffer();
      const lcd_profile& p = lcd_state.profile;
      const uint32_t crc = Crc32(0, p.frame, static_cast<size_t>(p.frame_size));
      const std::string name =
          "scene_type" + std::to_string(type) + "_theme" + std::to_string(theme);
      char line[64];
      // The name holds no blank, so the reading loop above gets name and hash back as two words.
      snprintf(line, sizeof line, "%s %08x\n", name.c_str(), crc);
      out << line;
      if (update) {
        const std::vector<uint8_t> png = Lcd_png();
        std::ofstream(kDir + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
      } else {
        // Checked first because stored[name] would insert a zero hash for an unknown name. A
        // missing hash ends the test, while a differing one lets the other frames be compared too.
        ASSERT_TRUE(stored.count(name)) << name << " has no stored hash";
        EXPECT_EQ(crc, stored[name]) << name << " differs from " << kDir << name << ".png";
      }
    }
  // Written once after both loops, so the file is replaced with the lines of all six frames. An
  // update run compares nothing.
  if (update) std::ofstream(kDir + "frames.txt") << out.str();
}

}  // namespace
