// ICON2BMP and S1ICON2BMP: an icon's bitmap of a display type saved as its
// icon file, as the icon record holds it or made from its small one-bit
// bitmap.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/objects/moi.h"
#include "platform/log.h"
#include "service/bmp_format.h"
#include "service/console.h"
#include "service/icon_convert.h"
#include "service/icon_files.h"

namespace {

// Pixel values of the small one-bit bitmap converted: ink and background.
constexpr uint8_t S4_INK = 12, S4_BACK = 13;
// L8 has a whole byte for a value, while the S4 pair above must fit in four bits because two S4
// pixels share a byte.
constexpr uint8_t L8_INK = 12, L8_BACK = 0xFF;

// One pixel row of the type made from a row of the small one-bit bitmap
// (w cells); the large types' rows are written twice by the caller.
void Convert_s1_row(int type, const uint8_t* src, int w, uint8_t* dst) {
  const int px = w * 8;
  // The top bit is the leftmost pixel: x = 10 reads byte 1 shifted right by 5.
  auto set = [&](int x) { return (src[x / 8] >> (7 - x % 8) & 1) != 0; };
  switch (type) {
    case ICON_TYPE_S1: memcpy(dst, src, w); break;
    // Two pixels to a byte, the even x in the high half: ink then background gives 0xCD. The
    // values are OR-ed in, so dst must come zeroed.
    case ICON_TYPE_S4:
      for (int x = 0; x < px; ++x)
        dst[x / 2] |= static_cast<uint8_t>((set(x) ? S4_INK : S4_BACK) << (x % 2 ? 0 : 4));
      break;
    // Each source pixel becomes a pair of equal bits, which doubles the width: x = 1 sets 0x30.
    // Background stays as the zeroes already in dst.
    case ICON_TYPE_L1:
      for (int x = 0; x < px; ++x)
        if (set(x)) dst[x / 4] |= static_cast<uint8_t>(0xC0 >> (x % 4 * 2));
      break;
    default:
      // Each source pixel fills two bytes, so the width doubles here too.
      for (int x = 0; x < px; ++x) dst[2 * x] = dst[2 * x + 1] = set(x) ? L8_INK : L8_BACK;
  }
}

// The file of rows (top first, each row_data bytes, written bottom-up and
// padded) and its result line.
std::string Save(int id, int type, int rows, const std::vector<std::vector<uint8_t>>& picture,
                 int images) {
  // Neither pointer is tested here; both callers have already checked the same id and type.
  const icon_rec* ic = Get_icon_rec(id);
  const icon_format* f = Icon_format(type);
  const int row_bytes = Bmp_row_bytes(type, ic->width);
  const int width = ic->width * f->cell_w;
  std::vector<uint8_t> out =
      Bmp_head(type, width, rows, static_cast<uint32_t>(row_bytes) * static_cast<uint32_t>(rows));
  for (int y = rows - 1; y >= 0; --y) {
    const size_t at = out.size();
    // The new bytes are zero, so whatever a row lacks up to row_bytes is padding. No picture row
    // may be longer than row_bytes.
    out.resize(at + row_bytes, 0);
    memcpy(out.data() + at, picture[y].data(), picture[y].size());
  }
  const std::string path = Icon_bmp_path(id, type);
  // The ERROR: prefix is what Icon_command reads as failure.
  if (!Write_whole_file(path.c_str(), out.data(), out.size()))
    return Result_line("ERROR: Could not create .bmp output file: %s\n", path.c_str());
  return Result_line("saved:%7d bytes; %3dw %3dh %2di  %s\n", static_cast<int>(out.size()), width,
                     rows, images, path.c_str());
}

bool Icon_command(tok_reader* tok, std::string (*convert)(int id, int type)) {
  std::string name = Tok_next(tok);
  if (name.empty()) {
    Pc_printf("Syntax:  %s  iconname\n         iconname must be of form [s1|s4|l1|l8]_[icon]\n",
              console_state.cmd_word);
    return false;
  }
  for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  const int type = Icon_type_of_prefix(name.c_str());
  if (!type) {
    Pc_printf("ERROR: Bad iconname prefix (must be s1|s4|l1|l8): %s\n", name.c_str());
    return false;
  }
  // Drops the two-letter type and the separator: s4_fan leaves fan, looked up as FAN. A name of
  // three characters or fewer leaves an empty icon name.
  std::string icon = name.size() > 3 ? name.substr(3) : "";
  for (char& c : icon) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  const int id = Find_icon_by_name(icon.c_str());
  if (!id) {
    Pc_printf("Invalid iconname (ICO_%s is not a valid Icon)\n", icon.c_str());
    return false;
  }
  const std::string msg = convert(id, type);
  Pc_printf("%s", msg.c_str());
  // Success is judged from the text alone, so a convert function must start a failure line with
  // exactly ERROR:.
  return msg.compare(0, 6, "ERROR:") != 0;
}

}  // namespace

std::string Cmd_ICON2BMP(int id, int type) {
  const icon_rec* ic = Get_icon_rec(id);
  if (!ic) return Result_line("ERROR: invalid ICO MOI: %d\n", id);
  const icon_format* f = Icon_format(type);
  if (!f) return Result_line("ERROR: Bad type (must be LCDTYPE_[S1|S4|L1|L8]): %d\n", type);
  const uint8_t* bits = ic->bitmap[type - 1];
  if (!bits)
    return Result_line("ERROR: Source Icon bitmap is not defined: %s\n",
                       Icon_file_stem(id, type).c_str());
  const int data = Icon_row_bytes(type, ic->width);
  // The images lie one below another: 2 images of 3 cells, at 8 rows a cell, make 48 rows.
  const int rows = ic->images * ic->height * f->cell_h;
  std::vector<std::vector<uint8_t>> picture(rows);
  for (int y = 0; y < rows; ++y) picture[y].assign(bits + y * data, bits + (y + 1) * data);
  return Save(id, type, rows, picture, ic->images);
}

std::string Cmd_S1ICON2BMP(int id, int type) {
  const icon_rec* ic = Get_icon_rec(id);
  if (!ic) return Result_line("ERROR: invalid ICO MOI: %d\n", id);
  const icon_format* f = Icon_format(type);
  if (!f) return Result_line("ERROR: Bad type (must be LCDTYPE_[S1|S4|L1|L8]): %d\n", type);
  const uint8_t* s1 = ic->bitmap[ICON_TYPE_S1 - 1];
  if (!s1)
    return Result_line("ERROR: S1 Source Icon bitmap is not defined: %s\n",
                       Icon_file_stem(id, ICON_TYPE_S1).c_str());
  const int src_rows = ic->images * ic->height * Icon_format(ICON_TYPE_S1)->cell_h;
  // How many times a row is written to keep the proportions: 16-row cells from 8-row ones give 2.
  const int repeat = f->cell_h / Icon_format(ICON_TYPE_S1)->cell_h;
  const int data = Icon_row_bytes(type, ic->width);
  std::vector<std::vector<uint8_t>> picture;
  for (int y = 0; y < src_rows; ++y) {
    // A fresh zeroed row each time, as the S4 and L1 cases only OR bits in.
    std::vector<uint8_t> row(data, 0);
    Convert_s1_row(type, s1 + y * ic->width, ic->width, row.data());
    for (int k = 0; k < repeat; ++k) picture.push_back(row);
  }
  return Save(id, type, src_rows * repeat, picture, ic->images);
}

// The parameter type of Icon_command picks the overload taking id and type, not this one.
bool Cmd_ICON2BMP(tok_reader* tok) { return Icon_command(tok, Cmd_ICON2BMP); }
bool Cmd_S1ICON2BMP(tok_reader* tok) { return Icon_command(tok, Cmd_S1ICON2BMP); }
