// The options dialog's previews: the layout inside the frame, the sample
// graph's ticks and traces, the sample screen's texts and icons in the
// working colours and icon style.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrases.h"
#include "platform/canvas.h"
#include "platform/ui_dialog.h"
#include "slib/phrase.h"
#include "tests/win/win_test_env.h"
#include "win/options.h"
#include "win/options_preview.h"

namespace {

class Options_preview : public Win_test {
 protected:
  static preview_colours Colours(uint8_t icons) {
    return preview_colours{
        0x800000, 0xC0C0C0, 0x102030, {0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0xFFFF00}, icons};
  }
  static std::vector<std::string> Starting(const Recording_canvas& dc, const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& c : dc.calls)
      if (c.compare(0, head.size(), head) == 0) out.push_back(c);
    return out;
  }
};

TEST_F(Options_preview, LayoutFollowsTheFrame) {
  struct {
    cv_rect frame;
    int32_t bw, bh, bx, by, dy;
    cv_rect preview;
  } cases[] = {
      {{0, 0, 390, 260}, 100, 28, 16, 14, 42, {132, 14, 242, 232}},
      {{128, 40, 420, 260}, 107, 30, 145, 55, 45, {269, 55, 261, 230}},
  };
  for (const auto& c : cases) {
    const preview_layout l = Preview_layout(c.frame);
    EXPECT_EQ(l.bw, c.bw);
    EXPECT_EQ(l.bh, c.bh);
    EXPECT_EQ(l.button_x, c.bx);
    EXPECT_EQ(l.button_y0, c.by);
    EXPECT_EQ(l.button_dy, c.dy);
    EXPECT_EQ(l.preview.x, c.preview.x);
    EXPECT_EQ(l.preview.y, c.preview.y);
    EXPECT_EQ(l.preview.w, c.preview.w);
    EXPECT_EQ(l.preview.h, c.preview.h);
    EXPECT_EQ(l.bitmap.x, c.preview.x + 1);
    EXPECT_EQ(l.bitmap.w, c.preview.w - 2);
    EXPECT_EQ(l.bitmap.h, c.preview.h - 2);
  }
}

// 15 ticks of 5 pixels on each edge, every 20 pixels, in the inverse of the
// graph colour; five traces of 15 points in their colours and bands.
TEST_F(Options_preview, GraphTicksAndTraces) {
  Recording_canvas dc(300, 250);
  const preview_colours c = Colours(1);
  const int32_t bh = 28;
  Preview_graph_colours(&dc, c, bh);
  int32_t cw, lh;
  Preview_cell(&cw, &lh);
  const int32_t left = cw, top = cw + lh;
  char want[160];
  snprintf(want, sizeof want, "fill %d %d %d %d 102030", left, top, 300 - left, 250 - top);
  EXPECT_EQ(Starting(dc, "fill " + std::to_string(left) + " ").size(), 1u);
  EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), want), dc.calls.end());
  const std::vector<std::string> ticks = Starting(dc, "line ");
  ASSERT_EQ(ticks.size(), 30u);
  for (int i = 1; i <= 15; i++) {
    snprintf(want, sizeof want, "line %d %d %d %d pen EFDFCF 0 1", left, top + 20 * i, left + 5,
             top + 20 * i);
    EXPECT_EQ(ticks[2 * (i - 1)], want);
    snprintf(want, sizeof want, "line %d %d %d %d pen EFDFCF 0 1", left + 20 * i, top,
             left + 20 * i, top + 5);
    EXPECT_EQ(ticks[2 * (i - 1) + 1], want);
  }
  const std::vector<std::string> traces = Starting(dc, "polyline ");
  ASSERT_EQ(traces.size(), 5u);
  const int band[5] = {0, 1, 2, 3, 3};
  const uint8_t first[5] = {5, 0, 5, 0, 21}, last[5] = {5, 5, 5, 4, 22};
  for (int t = 0; t < 5; t++) {
    snprintf(want, sizeof want, "polyline 15 %d,%d ", left, top + bh + band[t] * 50 + first[t]);
    EXPECT_EQ(traces[t].compare(0, strlen(want), want), 0) << traces[t];
    snprintf(want, sizeof want, " %d,%d pen %06X 0 1", left + 280,
             top + bh + band[t] * 50 + last[t], c.line[t]);
    EXPECT_NE(traces[t].find(want), std::string::npos) << traces[t];
  }
}

// The sample screen in the working colours: the inverted title, the three
// menu lines, the rule, four icons; monochrome icons blit one bit per pixel
// with the background and text colours.
TEST_F(Options_preview, SampleScreenAndIconStyle) {
  for (uint8_t icons : {1, 0}) {
    SCOPED_TRACE(icons);
    Recording_canvas dc(300, 250);
    Preview_icon_style(&dc, Colours(icons));
    int32_t cw, lh;
    Preview_cell(&cw, &lh);
    EXPECT_EQ(dc.calls[0], "fill 0 0 300 250 C0C0C0");
    auto has = [&](const std::string& head) {
      for (const std::string& s : dc.calls)
        if (s.compare(0, head.size(), head) == 0) return true;
      return false;
    };
    EXPECT_TRUE(has("text " + std::to_string(6 * cw) + " " + std::to_string(2 * lh) +
                    " \"Main Menu\" MS Sans Serif 18 0 700 C0C0C0"));
    EXPECT_TRUE(has("text " + std::to_string(7 * cw) + " " + std::to_string(6 * lh) +
                    " \"Refrigeration\" MS Sans Serif 18 0 700 800000"));
    EXPECT_TRUE(has("text " + std::to_string(7 * cw) + " " + std::to_string(9 * lh) + " \"HVAC\""));
    EXPECT_TRUE(
        has("text " + std::to_string(7 * cw) + " " + std::to_string(12 * lh) + " \"Lighting\""));
    // No icon covers a text: each text's cells lie outside every icon.
    for (const std::string& b : Starting(dc, "blit ")) {
      int bx, by, bw, bh;
      ASSERT_EQ(sscanf(b.c_str() + b.find("-> "), "-> %d %d %d %d", &bx, &by, &bw, &bh), 4) << b;
      for (const std::string& t : Starting(dc, "text ")) {
        int tx, ty;
        ASSERT_EQ(sscanf(t.c_str(), "text %d %d", &tx, &ty), 2) << t;
        const size_t q = t.find('"');
        const int tw = static_cast<int>(t.find('"', q + 1) - q - 1) * cw;
        if (tw == 0) continue;
        const bool apart = tx + tw <= bx || bx + bw <= tx || ty + lh <= by || by + bh <= ty;
        EXPECT_TRUE(apart) << b << " / " << t;
      }
    }
    EXPECT_TRUE(has("line 0 " + std::to_string(3 * lh + lh / 2) + " " + std::to_string(20 * cw) +
                    " " + std::to_string(3 * lh + lh / 2) + " pen 800000 0 3"));
    const std::vector<std::string> blits = Starting(dc, "blit ");
    ASSERT_EQ(blits.size(), 4u);
    const std::string rack = blits[1];
    EXPECT_NE(rack.find("-> " + std::to_string(2 * cw) + " " + std::to_string(5 * lh) + " "),
              std::string::npos)
        << rack;
    if (icons) {
      EXPECT_NE(rack.find("8-bit"), std::string::npos) << rack;
    } else {
      EXPECT_NE(rack.find("1-bit"), std::string::npos) << rack;
      EXPECT_NE(rack.find("palette C0C0C0 800000"), std::string::npos) << rack;
    }
  }
}

// Every icon the sample screen shows is drawn, not a placeholder (a frame
// round an empty box): inside its outer two pixels it has more than one
// colour.
class Icon_ink_canvas : public Recording_canvas {
 public:
  using Recording_canvas::Recording_canvas;
  std::vector<size_t> inside_colours;  // of each blit
  void Blit(const cv_image& img, const cv_rect& dst, bool inverted) override {
    Recording_canvas::Blit(img, dst, inverted);
    std::vector<colorref> seen;
    for (int y = 2; y < img.height - 2; y++)
      for (int x = 2; x < img.width - 2; x++) {
        const uint8_t* row = img.pixels + static_cast<size_t>(y) * img.stride;
        const int i = img.bits == 8 ? row[x] : (row[x >> 3] >> (7 - (x & 7))) & 1;
        if (std::find(seen.begin(), seen.end(), img.palette[i]) == seen.end())
          seen.push_back(img.palette[i]);
      }
    inside_colours.push_back(seen.size());
  }
};

TEST_F(Options_preview, EveryIconIsDrawn) {
  for (uint8_t icons : {1, 0}) {
    Icon_ink_canvas dc(300, 250);
    Preview_icon_style(&dc, Colours(icons));
    ASSERT_EQ(dc.inside_colours.size(), 4u);
    for (size_t i = 0; i < dc.inside_colours.size(); i++)
      EXPECT_GT(dc.inside_colours[i], 1u) << "icon " << i << " style " << int(icons);
  }
}

TEST_F(Options_preview, AnUnknownIconDrawsNothing) {
  Recording_canvas dc(100, 100);
  EXPECT_FALSE(Preview_icon(&dc, 1, 0, 0, 0, 0, Colours(1), 9, 18));
  EXPECT_TRUE(dc.calls.empty());
}

// The dialog paints the page's preview with its working colours: a changed
// graph colour shows before Apply.
std::vector<uint32_t> painted;
void Paint_pages(host_wnd dlg, int) {
  std::unique_ptr<Canvas> dc = Canvas_image(600, 420);
  Control_set_sel(dlg, 108, 1);
  Send_message(dlg, HM_COMMAND, static_cast<uintptr_t>(LBN_SELCHANGE) << 16 | 108,
               static_cast<intptr_t>(dlg));
  Send_message(dlg, HM_COMMAND, MPH_IDC_G_Default, static_cast<intptr_t>(dlg));
  Send_message(dlg, HM_PAINT, 0, reinterpret_cast<intptr_t>(dc.get()));
  painted = Canvas_pixels(dc.get());
  Send_message(dlg, HM_COMMAND, MPH_IDC_Cancel, static_cast<intptr_t>(dlg));
}
const ui_peer paint_peer{Paint_pages, nullptr, nullptr, nullptr, nullptr, nullptr};

TEST_F(Options_preview, TheDialogPaintsThePagesPreview) {
  options_state.crGraph = 0x00FF00;  // the settings' colour; Default makes the working copy 0
  Ui_set_peer(&paint_peer);
  EXPECT_EQ(Options_dialog(0), 0);
  Ui_set_peer(nullptr);
  ASSERT_EQ(painted.size(), 600u * 420u);
  const preview_layout l = Preview_layout(OPTIONS_FRAME);
  int32_t cw, lh;
  Preview_cell(&cw, &lh);
  // Inside the graph area, clear of ticks and traces, and outside the preview.
  const int32_t x = l.preview.x + 2 + cw + 10, y = l.preview.y + 2 + cw + lh + l.bh - 5;
  EXPECT_EQ(painted[static_cast<size_t>(y) * 600 + x], 0x000000u);
  EXPECT_EQ(painted[5 * 600 + 5], 0xC0C0C0u) << "the dialog's face";
  EXPECT_EQ(options_state.crGraph, 0x00FF00u) << "Cancel keeps the settings' colour";
  options_state.crGraph = 0;
}

}  // namespace
