// RGB: the four display colours, the pair in use, and syntax errors that
// change nothing.
#include <string>

#include "Mmi/draw/lcd.h"
#include "console_test_env.h"
#include "service/commands.h"
#include "win/options.h"

namespace {

using Rgb = Console_test;

// All six colours start at 0x123456, so a missed or stray write shows. Whether crFg follows
// depends on the mode: in mode 0 it takes a new FGMMI colour, in mode 1 a new FGALT colour.
TEST_F(Rgb, SetsTheNamedColourAndThePairShown) {
  struct rgb_case {
    const char* text;
    uint32_t* colour;
    // Red sits in the lowest byte: 1 2 3 packs to 0x030201, and 256 257 -1 keeps 00, 01 and FF,
    // giving 0xFF0100.
    uint32_t want;
    int mode;         // 0 screens, 1 service screens
    bool fg_follows;  // crFg takes the new colour
  };
  const rgb_case cases[] = {
      {"RGB 255 0 0 FGMMI", &options_state.crFgMmi, 0x0000FF, 0, true},
      {"rgb 1 2 3 fgmmi", &options_state.crFgMmi, 0x030201, 0, true},
      {"RGB 255 0 0 FGMMI", &options_state.crFgMmi, 0x0000FF, 1, false},
      {"RGB 0 0 255 FGALT", &options_state.crFgAlt, 0xFF0000, 1, true},
      {"RGB 0 0 255 FGALT", &options_state.crFgAlt, 0xFF0000, 0, false},
      {"RGB 256 257 -1 BGMMI", &options_state.crBgMmi, 0xFF0100, 0, false},  // low 8 bits of each
  };
  for (const rgb_case& k : cases) {
    options_state.crFgMmi = options_state.crBgMmi = options_state.crFgAlt = options_state.crBgAlt =
        0x123456;
    options_state.crFg = options_state.crBg = 0x123456;
    lcd_state.mode = k.mode;
    Run(k.text);
    EXPECT_EQ(*k.colour, k.want) << k.text;
    // No case wants 0x123456, so equality here can only mean that the command wrote crFg.
    EXPECT_EQ(options_state.crFg == k.want, k.fg_follows) << k.text;
  }
  // lcd_state is global, so the mode goes back to 0 for whatever runs next.
  lcd_state.mode = 0;
}

TEST_F(Rgb, BadArgumentsShowTheSyntaxAndChangeNothing) {
  for (const char* bad : {"RGB 1 2 X", "RGB 1 2 3", "RGB 1 2 3 FG", "RGB", "RGB x 2 3 FGMMI"}) {
    options_state.crFgMmi = options_state.crBgMmi = options_state.crFgAlt = options_state.crBgAlt =
        options_state.crFg = options_state.crBg = 0x123456;
    Msg_box_reset();
    Run(bad, false);
    // rfind from position 0 can match only at the start, so the box must open with this line.
    EXPECT_EQ(Msg_box_last().text.rfind("Syntax:  RGB  Red#  Green#  Blue#  ScrnAttr\n", 0), 0u)
        << bad;
    for (uint32_t c : {options_state.crFgMmi, options_state.crBgMmi, options_state.crFgAlt,
                       options_state.crBgAlt, options_state.crFg, options_state.crBg})
      EXPECT_EQ(c, 0x123456u);
  }
}

}  // namespace
