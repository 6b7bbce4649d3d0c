// BMP2BMP: up to 16 ordinary bitmaps stacked into one icon bitmap of a
// display type, the first on top, colours mapped to the display palette.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/log.h"
#include "service/bmp_format.h"
#include "service/bmp_reader.h"
#include "service/console.h"
#include "service/icon_convert.h"
#include "service/icon_files.h"
#include "slib/files.h"
#include "win/msgbox.h"

namespace {

// Reads the command's words, checks them, opens all the sources and then the output, and builds
// the whole bitmap in memory before writing it. Each source must have the output's bit depth and
// be at least as large as one icon; its top left part is taken. Pixels of the colour types pass
// through a map to the display palette, while 1-bit rows are copied as they are. A failure returns
// false, and open_files then closes the sources and abandons the output.
constexpr int SOURCES_MAX = 16;
// An icon is at most the display's grid.
constexpr int W_CELLS_MAX = 40, H_CELLS_MAX = 24;
// Pixel values that mean "background" and pass unchanged.
constexpr int S4_MARK = 13, L8_MARK = 0xFF;

bool Syntax() {
  Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
          "Syntax:  BMP2BMP  dest  w  h  source(s)\n"
          "  dest = destination .bmp filename, for ZOV compatible icon(s)\n"
          "  w    = width  (number of char cells wide, per icon)\n"
          "  h    = height (number of char cells high, per icon)\n"
          "  source(s) = 1 or more source .bmp filenames\n"
          "    - if multiple sources, dest icons are stacked vertically\n"
          "    - colors are converted to our std ZOV palette, as needed\n"
          "    - format is based on 1st 2 chars of dest filename:\n"
          "        's1' = Small 1-bpp (320x240,   2 colors)\n"
          "        's4' = Small 4-bpp (320x240,  16 colors)\n"
          "        'l1' = Large 1-bpp (640x480,   2 colors)\n"
          "        'l8' = Large 8-bpp (640x480, 256 colors)");
  return false;
}

// Takes off one matching pair of quotes. The length check keeps a lone quote from counting as both
// ends.
std::string Unquoted(const char* t) {
  std::string s = t;
  if (s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0])
    s = s.substr(1, s.size() - 2);
  return s;
}

// True only for a number from 1 to max. On failure the output may still hold the rejected number,
// so callers must test the result.
bool Cells(const char* t, int max, int* out) {
  bool bad = false;
  *out = Parse_int_token(t, &bad);
  return !bad && *out >= 1 && *out <= max;
}

// The sources' handles and the output's writer, closed and abandoned on every
// way out (a commit leaves nothing to abandon).
struct open_files {
  std::vector<int> handles;
  replace_file out{};
  // The destructor abandons the output even when it was never opened, so it starts with handle -1
  // and an empty temporary name.
  open_files() { out.handle = -1, out.temp[0] = '\0'; }
  ~open_files() {
    for (int h : handles) File_close(h);
    Replace_abandon(&out);
  }
};

// The map from a source's pixel values to the display palette's.
void Colour_map(int type, const bmp_image& img, uint8_t map[256]) {
  const bool s4 = type == ICON_TYPE_S4;
  const int mark = s4 ? S4_MARK : L8_MARK;
  const rgb* pal = s4 ? palette_16 : Palette_256();
  const int count = s4 ? PALETTE_16 : PALETTE_256_MAPPED;
  for (int v = 0; v < 256; ++v) {
    // A value beyond the source's palette has no colour: black.
    const rgb c = v < img.palette_count ? img.palette[v] : rgb{0, 0, 0};
    // The mark is tested before its colour, so value 13 of a 4-bit source stays 13 whatever its
    // palette says. Other values go by colour: pure red maps to entry 9 of the 16.
    map[v] = static_cast<uint8_t>(v == mark ? mark : Nearest_palette_index(pal, count, c));
  }
}

// The top out_h rows of one source, bottom row first, each padded with zeros.
void Append_rows(std::vector<uint8_t>& out, int type, const bmp_image& img, int out_w, int out_h,
                 int data_bytes, int row_bytes) {
  uint8_t map[256];
  const bool mapped = type == ICON_TYPE_S4 || type == ICON_TYPE_L8;
  if (mapped) Colour_map(type, img, map);
  // Bitmap rows are stored from the bottom up, so an icon 10 pixels high is appended from row 9 to
  // row 0. Lower rows of a taller source are left out.
  for (int y = out_h - 1; y >= 0; --y) {
    const uint8_t* src = Bmp_row(img, y);
    const size_t at = out.size();
    // The zeros serve twice: they are the row padding, and the 4-bit case below ORs its pixels
    // into them. The pointer is taken after the resize, which may move the buffer.
    out.resize(at + row_bytes, 0);
    uint8_t* dst = out.data() + at;
    if (!mapped) {
      // A 1-bit row fills whole bytes, as cells are 8 or 16 pixels wide.
      memcpy(dst, src, data_bytes);
    } else if (type == ICON_TYPE_S4) {
      for (int x = 0; x < out_w; ++x)
        dst[x / 2] |= static_cast<uint8_t>(map[Bmp_pixel(src, x, 4)] << (x % 2 ? 0 : 4));
    } else {
      for (int x = 0; x < out_w; ++x) dst[x] = map[src[x]];
    }
  }
}

}  // namespace

bool Cmd_BMP2BMP(tok_reader* tok) {
  const std::string dest = Unquoted(Tok_next(tok));
  const std::string w_text = Tok_next(tok), h_text = Tok_next(tok);
  std::vector<std::string> sources;
  // An empty token ends the list.
  for (const char* t = Tok_next(tok); t[0]; t = Tok_next(tok)) {
    // Tested before adding, so 16 sources pass and a seventeenth is refused.
    if (static_cast<int>(sources.size()) == SOURCES_MAX) {
      Pc_printf("ERROR: Cannot specify more than %d Win Source files\n", SOURCES_MAX);
      return false;
    }
    sources.push_back(Unquoted(t));
  }
  int w = 0, h = 0;
  if (dest.empty() || !Cells(w_text.c_str(), W_CELLS_MAX, &w) ||
      !Cells(h_text.c_str(), H_CELLS_MAX, &h) || sources.empty())
    return Syntax();

  // Without a separator find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
  // name. Lower case is needed because the prefix match is exact: "out/S4a.bmp" is looked up as
  // "s4a.bmp".
  std::string name = dest.substr(dest.find_last_of("/\\:") + 1);
  for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  const int type = Icon_type_of_prefix(name.c_str());
  if (!type) {
    Pc_printf("ERROR: Bad dest .bmp fname prefix (must be s1|s4|l1|l8): %s\n", name.c_str());
    return false;
  }
  if (!Inside_work_tree(dest.c_str())) {
    Pc_printf("ERROR: %s lies outside the tree above the working directory\n", dest.c_str());
    return false;
  }
  const icon_format* f = Icon_format(type);
  const int out_w = w * f->cell_w, out_h = h * f->cell_h;
  // The first counts pixel bytes, the second adds padding to a multiple of 4: type s1 with w 1 has
  // 1 and 4.
  const int data_bytes = Icon_row_bytes(type, w), row_bytes = Bmp_row_bytes(type, w);

  open_files open;
  for (size_t k = 0; k < sources.size(); ++k) {
    const int handle = File_open(sources[k].c_str(), FILE_RDONLY);
    if (handle < 0) {
      Pc_printf("ERROR: Could not open .bmp input file %d: %s\n", static_cast<int>(k + 1),
                sources[k].c_str());
      return false;
    }
    open.handles.push_back(handle);
  }
  // The output goes to a temporary put in place at the end, so a refused
  // source leaves no file (and an older one as it was).
  if (Replace_open_plain(&open.out, dest.c_str()) < 0) {
    Pc_printf("ERROR: Could not create .bmp output file: %s\n", dest.c_str());
    return false;
  }
  // For type s4 with w 4, h 2 and two sources: 16 bytes x 20 rows x 2 = 640.
  const uint32_t image_size = static_cast<uint32_t>(row_bytes) * out_h * sources.size();
  std::vector<uint8_t> out =
      Bmp_head(type, out_w, out_h * static_cast<int32_t>(sources.size()), image_size);
  // Runs from the last source to the first, because the bottom rows come first in the file; the
  // first source thus ends on top.
  for (size_t k = sources.size(); k-- > 0;) {
    const char* src = sources[k].c_str();
    std::vector<uint8_t> bytes;
    bmp_image img;
    std::string msg;
    if (!Bmp_read_handle(open.handles[k], src, &bytes, &img, &msg)) {
      Pc_printf("%s", msg.c_str());
      return false;
    }
    // Depths are not converted; only colours within the same depth are.
    if (img.bits != f->bits) {
      Pc_printf("ERROR: %s is NOT a %d-bit color Bitmap\n", src, f->bits);
      return false;
    }
    if (img.width < out_w) {
      Pc_printf("ERROR: %s pixel width %d is less than output pixel width %d\n", src, img.width,
                out_w);
      return false;
    }
    if (img.height < out_h) {
      Pc_printf("ERROR: %s pixel height %d is less than output pixel height %d\n", src, img.height,
                out_h);
      return false;
    }
    Append_rows(out, type, img, out_w, out_h, data_bytes, row_bytes);
  }
  Replace_write(&open.out, out.data(), static_cast<int>(out.size()));
  // The write's outcome is read from the failed flag, and a failed write must not be committed
  // over the old file.
  if (open.out.failed || !Replace_commit(&open.out)) {
    Pc_printf("ERROR: Could not create .bmp output file: %s\n", dest.c_str());
    return false;
  }
  Pc_printf("saved:%7d bytes; %3dw %3dh %2di  %s\n", static_cast<int>(out.size()), out_w,
            out_h * static_cast<int>(sources.size()), static_cast<int>(sources.size()),
            dest.c_str());
  return true;
}
