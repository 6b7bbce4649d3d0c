// RGB Red# Green# Blue# ScrnAttr: sets one of the four display colours.
#include <cctype>
#include <cstring>
#include <string>

#include "Mmi/draw/redraw.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/tok_parse.h"
#include "win/msgbox.h"
#include "win/options.h"

bool Cmd_RGB(tok_reader* tok) {
  int32_t rgb[3] = {0, 0, 0};
  bool bad = false;
  for (int32_t& v : rgb) {
    v = Parse_int_token(Tok_next(tok), &bad);
    if (bad) break;
  }
  std::string word = bad ? "" : Tok_next(tok);
  for (char& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  uint32_t* target = word == "BGMMI"   ? &options_state.crBgMmi
                     : word == "FGMMI" ? &options_state.crFgMmi
                     : word == "BGALT" ? &options_state.crBgAlt
                     : word == "FGALT" ? &options_state.crFgAlt
                                       : nullptr;
  if (!target) {
    // A syntax error fails the command, as every other console syntax error
    // does, and changes nothing.
    Msg_box(console_state.console_owner, MB_OK,
            "Syntax:  RGB  Red#  Green#  Blue#  ScrnAttr\n    where ScrnAttr is one of:\n"
            "      BGMMI BGALT\n      FGMMI FGALT");
    return false;
  }
  *target = static_cast<uint32_t>(rgb[0] & 0xFF) | static_cast<uint32_t>(rgb[1] & 0xFF) << 8 |
            static_cast<uint32_t>(rgb[2] & 0xFF) << 16;
  // crFg and crBg from the pair shown now; the brushes follow.
  Set_alt_colours();
  Raise_refresh(4);
  return true;
}
