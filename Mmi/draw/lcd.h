// The display: a model of 40 x 24 character cells plus a 4-bit drawing layer
// for lines and boxes, and its rendering into a frame buffer of 1, 4 or 8 bits
// per pixel. With bZovStyle clear every primitive also draws at once through
// the host back end (lcd_host.h); with it set only the model changes and
// Refresh_frame_buffer renders the cells that changed.
#pragma once
#include <cstdint>

constexpr int LCD_COLS = 40;
constexpr int LCD_ROWS = 24;
constexpr int LCD_CELLS = LCD_COLS * LCD_ROWS;
constexpr int LCD_WIDTH = 320;  // logical pixels
constexpr int LCD_HEIGHT = 240;
constexpr int CELL_W = 8;  // logical pixels of a cell
constexpr int CELL_H = 10;
constexpr int LAYER_LINE_BYTES = 160;  // drawing layer: 4 bits per pixel
constexpr int LAYER_BYTES = LAYER_LINE_BYTES * LCD_HEIGHT;
constexpr int LCD_FRAME_MAX = 640 * 480;  // the largest frame buffer (L8)

enum : uint8_t { LCDTYPE_NONE = 0, LCDTYPE_S1 = 1, LCDTYPE_S4 = 2, LCDTYPE_L1 = 3, LCDTYPE_L8 = 4 };

// Attributes with a fixed use.
enum : uint8_t {
  ATTR_NORMAL = 0,
  ATTR_HIGHLIGHT = 1,
  ATTR_GRID_HEAD_MONO = 9,
  ATTR_PROGRESS = 10,
  ATTR_BOX = 15,
  ATTR_CURSOR = 18,
  ATTR_COUNT = 30,
  ATTR_FRAME = 0x80,  // on an icon cell: a frame around the icon
};

// One character cell. code: 0 empty, 1..255 a single byte, lead * 256 + trail
// for a double-byte character (both cells), an icon's base code plus the
// image for icon cells.
struct lcd_cell {
  uint16_t code;
  uint8_t icon_row;  // icon cells: row inside the icon
  uint8_t half;      // text: 1 on the right cell of a double-byte character;
                     // icon cells: column inside the icon
  uint8_t attr;
  uint8_t spare;
};

struct lcd_page {
  // Pixel x of line y: byte y * 160 + (x / 8) * 4 + (x % 8) / 2, even x in
  // the high nibble; 0 nothing drawn, 1..15 a pen colour.
  uint8_t layer[LAYER_BYTES];
  // Icons anchored in a row are drawn this many pixel lines lower.
  int8_t icon_y[LCD_ROWS];
  uint8_t reserved[4800];
  lcd_cell cells[LCD_ROWS][LCD_COLS];
  // Per pixel line of the layer: 0 when the line is certainly blank, so a
  // clear passes it by (most screens draw on few lines); set by every pixel
  // drawn, reset only by a clear of the whole line.
  uint8_t line_ink[LCD_HEIGHT];
};

struct lcd_profile;
typedef void (*cell_renderer)(lcd_profile* p);

struct lcd_profile {
  uint8_t* frame;  // null: the profile is off
  int32_t frame_size;
  const uint8_t* bg;   // background colour per attribute
  const uint8_t* fg;   // foreground colour per attribute
  const uint8_t* pen;  // drawing-layer pen to colour
  int32_t width, height;
  int32_t cell_w, cell_h;  // pixels
  int32_t row_bytes, line_bytes, col_bytes;
  uint8_t type;
  int32_t scale;
  cell_renderer render_bg, render_text, render_layer;
  // Work fields of the renderers: pixel lines to render, the first glyph line,
  // where the first line goes, the drawing-layer line it shows.
  int32_t lines;
  int32_t glyph_line;
  uint8_t* out;
  int32_t layer_line;
  // Bitmap description: bits per pixel and the palette (0x00RRGGBB).
  int32_t bits;
  int32_t palette_size;
  const uint32_t* palette;
};

// The colour themes: palette indices per attribute and per pen.
extern const uint8_t lcd_fg_theme[2][ATTR_COUNT];
extern const uint8_t lcd_bg_theme[2][ATTR_COUNT];
extern const uint8_t lcd_pen_theme[2][16];
constexpr int BAR_SCHED_MAX = 12;

struct lcd_state_rec {
  int32_t mode;  // 0 screens, 1 service screens, 2 nothing is drawn
  uint8_t type;
  int32_t scr_w, scr_h;
  int32_t chr_w, chr_h;
  uint8_t redraw_all;
  lcd_profile profile;
  lcd_cell shown_cells[LCD_ROWS][LCD_COLS];
  uint8_t shown_layer[LAYER_BYTES];
  int8_t shown_icon_y[LCD_ROWS];
  uint8_t dirty[LCD_CELLS];
  // The cell being rendered.
  int32_t cur_row, cur_col;
  const lcd_cell* cur_cell;
  uint8_t palette_shown;  // the palette test pattern is in the frame buffer
  uint8_t theme;          // colour theme of the tables in use

  // The two cell pages and the one drawn into, and the frame buffer.
  lcd_page lcd_pages[2];
  lcd_page* lcd_cur_page = &lcd_pages[0];
  uint8_t lcd_video_buf[LCD_FRAME_MAX];
  // A fixed-pixel display type is in effect: primitives draw into the model
  // and the frame buffer, not through the host.
  uint8_t bZovStyle = 0;
  // Field draw style of the screen being drawn; 4 gives highlighted runs
  // rounded ends.
  uint8_t text_artwork = 0;
  // Icon pixel offsets per row, copied into the page at each screen build.
  int8_t mmi_icon_y[LCD_ROWS] = {0,  1,  0,  -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Colour tables of the theme in use (palette indices per attribute / pen).
  const uint8_t* fg_color = lcd_fg_theme[0];
  const uint8_t* bg_color = lcd_bg_theme[0];
  const uint8_t* ln_color = lcd_pen_theme[0];
  // What the value functions of draw styles 5 (level bar) and 6 (schedule
  // bar) leave for the drawing.
  int32_t bar_graph_rows = 1, bar_graph_start = 0, bar_graph_end = 0, bar_graph_border = 1;
  int32_t bar_sched_rows = 1, bar_sched_count = 0, bar_sched_begin = 0, bar_sched_end = 1440;
  int32_t bar_sched_start[BAR_SCHED_MAX], bar_sched_stop[BAR_SCHED_MAX];
  // The redraw request (levels of Mmi/draw/redraw.h).
  uint8_t refresh_mode = 5;
  // The kind of display: 0xFF the real panel (display start-up sets it);
  // another value a virtual display.
  uint8_t lcd_display_kind = 0xFF;
};

// The display's state: what is shown, the pages and frame buffer, the style
// and colours in use, the redraw request.
extern lcd_state_rec lcd_state;
// The screen shown, as NN * 10000 + NNNN, for the palette test pattern of the
// keypad test screen; installed by the screen engine, null: none.
extern int32_t (*lcd_screen_number)();

void Init_lcd(uint8_t* frame);
void Set_lcd_profile(uint8_t* frame);
void Select_color_tables(int theme);
// The 256 colours of the large display (0x00RRGGBB), also those of the
// 8-bit icon pictures.
const uint32_t* Lcd_l8_palette();

void Put_lcd_text(int col, int row, const uint8_t* text, int len, int attr);
inline void Put_lcd_text(int col, int row, const char* text, int len, int attr) {
  Put_lcd_text(col, row, reinterpret_cast<const uint8_t*>(text), len, attr);
}
void Set_lcd_attr(int col, int row, int count, int attr);
// 0 when nothing was drawn.
int Draw_icon(int id, int image, int col, int row, int offset, int attr, int option);
// 1 drawn, 0 not. Formats: 1 small 1-bit, 2 small 4-bit, 3 large 1-bit,
// 4 large 8-bit; stride is the destination's bytes per line.
int Draw_icon_bits(uint8_t* dst, int stride, int format, int id, int image, int attr);
void Lcd_put_text_now(int col, int row, const char* text, int len, int attr);
void Show_progress_text(const char* text);
void Show_progress_phrase(int id);
void Show_progress_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Fill_frame_rect(int first_byte, int first_line, int bytes, int lines, int line_bytes,
                     uint8_t value);
void Refresh_frame_buffer();
void Render_cell(lcd_profile* p);

// Icon cells hold codes 0x2000 + n: their high byte is printable text, never a
// lead byte, so no double-byte character has such a code.
inline bool Is_icon_code(uint16_t code) { return code >= 0x2000 && code < 0x3000; }
inline bool Is_dbl_code(uint16_t code) { return code > 0xFF && !Is_icon_code(code); }

// The icon id owning an icon display code; 0 when none.
int Icon_of_code(uint16_t code);
// The cell under (col, row) of the current page; null outside the grid.
lcd_cell* Lcd_cell_at(int col, int row);
