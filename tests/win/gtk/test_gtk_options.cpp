// The options dialog as a GTK window: its controls where it placed them and
// each page's preview painted in the window as the dialog draws it without
// a display (the same pixels).
#include <memory>
#include <string>
#include <vector>

#include "Mmi/text/phrases.h"
#include "platform/canvas.h"
#include "platform/gtk/gtk_host.h"
#include "platform/ui_dialog.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"
#include "slib/phrase.h"
#include "tests/slib/kernel_test_env.h"
#include "tests/test_dir.h"
#include "tests/win/gtk/gtk_test_env.h"
#include "win/options.h"
#include "win/options_preview.h"
#include "win/settings.h"

namespace {

constexpr int OPTIONS_DIALOG = 3987, PAGES = 108;

struct page_check {
  int page;
  int compared = 0, differ = 0, colours = 0;
  bool done = false;
};
std::vector<page_check> checks;
size_t next_check = 0;

host_wnd Options_window() {
  for (host_wnd h = 1; h < 4096; h++)
    if (Window_exists(h) && Dialog_resource(h) == OPTIONS_DIALOG) return h;
  return 0;
}

// The window's client area as the X server shows it (0xRRGGBB).
std::vector<uint32_t> Shown(host_wnd dlg, int* w, int* h) {
  std::vector<uint8_t> png;
  std::vector<uint32_t> px;
  if (!Ui_snapshot_png(dlg, &png)) return px;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  if (GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(loader)) {
    *w = gdk_pixbuf_get_width(pb), *h = gdk_pixbuf_get_height(pb);
    const int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
    const guchar* d = gdk_pixbuf_get_pixels(pb);
    for (int y = 0; y < *h; y++)
      for (int x = 0; x < *w; x++) {
        const guchar* q = d + y * stride + x * n;
        px.push_back(uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]);
      }
  }
  g_object_unref(loader);
  return px;
}

// Each tick: the current page's preview with its sunken border, shown and
// drawn headless, compared pixel for pixel (a control lying over it, or a
// copy that moved or blended it, shows); then the next page, and the
// dialog cancelled after the last.
intptr_t Checker(host_wnd, uint32_t msg, uintptr_t, intptr_t) {
  if (msg != HM_TIMER) return 0;
  const host_wnd dlg = Options_window();
  if (!dlg || next_check >= checks.size()) return 0;
  page_check& c = checks[next_check];
  if (Control_sel(dlg, PAGES) != c.page) {
    Control_set_sel(dlg, PAGES, c.page);
    Send_message(dlg, HM_COMMAND, PAGES | static_cast<uintptr_t>(LBN_SELCHANGE) << 16, 0);
    return 0;  // shown at the next tick
  }
  int w = 0, h = 0;
  const std::vector<uint32_t> shown = Shown(dlg, &w, &h);
  std::unique_ptr<Canvas> dump = Canvas_image(w, h);
  if (shown.empty() || !dump) return 0;
  Send_message(dlg, HM_PAINT, 0, reinterpret_cast<intptr_t>(dump.get()));
  const std::vector<uint32_t> drawn = Canvas_pixels(dump.get());
  const preview_layout l = Preview_layout(OPTIONS_FRAME);
  const cv_rect r{l.preview.x, l.preview.y, l.bitmap.w + 4, l.bitmap.h + 4};
  std::vector<uint32_t> seen;
  for (int y = r.y; y < r.y + r.h && y < h; y++)
    for (int x = r.x; x < r.x + r.w && x < w; x++) {
      const uint32_t p = shown[static_cast<size_t>(y) * w + x];
      c.compared++;
      c.differ += p != drawn[static_cast<size_t>(y) * w + x];
      bool known = false;
      for (uint32_t s : seen) known = known || s == p;
      if (!known && seen.size() < 64) seen.push_back(p);
    }
  c.colours = static_cast<int>(seen.size());
  c.done = true;
  if (++next_check == checks.size()) End_dialog(dlg, 0);
  return 0;
}

class Gtk_options : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    dir_ = Make_config_dir("qx_gtkopt_");
    Reset_ini_settings();
    QX_NEED_DISPLAY();
    saved_reader_ = phrase_reader;
    phrase_reader = Phrase_text_current;
    Read_options();
  }
  void TearDown() override {
    phrase_reader = saved_reader_;
    Gtk_host_close();
    Remove_config_dir(dir_);
    Kernel_test::TearDown();
  }
  std::string dir_;
  const char* (*saved_reader_)(int) = nullptr;
};

TEST_F(Gtk_options, PreviewsShowAsTheDialogDrawsThem) {
  options_state.bColorIconsOK = 1;
  checks = {page_check{0}, page_check{1}, page_check{2}};
  next_check = 0;
  const host_wnd ticker = Window_create(Checker);
  Set_timer(ticker, 1, 400);
  Options_dialog(0);
  Window_destroy(ticker);
  for (const page_check& c : checks) {
    SCOPED_TRACE(c.page);
    ASSERT_TRUE(c.done);
    EXPECT_GT(c.compared, 50000);
    EXPECT_EQ(c.differ, 0);
    // Drawn: the sample screen's two colours and its icons, or the graph's
    // background, ticks and five traces.
    EXPECT_GE(c.colours, c.page == 1 ? 8 : 4);
  }
}

// Every control of the dialog lies where the dialog placed it, at its size
// (a toolkit minimum larger than the place would spill over the preview),
// and none of the shown ones overlaps another or the preview.
TEST_F(Gtk_options, ControlsKeepTheirPlaces) {
  options_state.bColorIconsOK = 1;
  static std::vector<std::string> faults;
  static int looked = 0;
  faults.clear();
  looked = 0;
  const host_wnd ticker = Window_create([](host_wnd, uint32_t msg, uintptr_t, intptr_t) {
    const host_wnd dlg = Options_window();
    if (msg != HM_TIMER || !dlg) return intptr_t{0};
    Ui_update_now(dlg);  // laid out and painted (the test's clock jumps)
    const preview_layout l = Preview_layout(OPTIONS_FRAME);
    const ui_rect preview{l.preview.x, l.preview.y, l.bitmap.w + 4, l.bitmap.h + 4};
    auto overlap = [](const ui_rect& a, const ui_rect& b) {
      return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    std::vector<std::pair<int, ui_rect>> shown;
    for (int n = 0; n < Control_count(dlg); n++) {
      const int id = Control_id_at(dlg, n);
      ui_rect want{}, got{};
      if (!Ui_control_rect(dlg, id, &want) || !Control_shown(dlg, id)) continue;
      auto* widget = static_cast<GtkWidget*>(Gtk_host_widget(dlg, id));
      if (!widget || !gtk_widget_get_visible(widget)) continue;
      GtkAllocation a;
      gtk_widget_get_allocation(widget, &a);
      got = ui_rect{a.x, a.y, a.width, a.height};
      looked++;
      if (got.x != want.x || got.y != want.y || got.w != want.w || got.h != want.h)
        faults.push_back("control " + std::to_string(id) + " at " + std::to_string(got.x) + "," +
                         std::to_string(got.y) + " " + std::to_string(got.w) + "x" +
                         std::to_string(got.h));
      if (overlap(got, preview)) faults.push_back("control " + std::to_string(id) + " on preview");
      for (const auto& [other, r] : shown)
        if (overlap(got, r))
          faults.push_back(std::to_string(id) + " overlaps " + std::to_string(other));
      shown.emplace_back(id, got);
    }
    const int page = Control_sel(dlg, PAGES);
    if (page < 2) {
      Control_set_sel(dlg, PAGES, page + 1);
      Send_message(dlg, HM_COMMAND, PAGES | static_cast<uintptr_t>(LBN_SELCHANGE) << 16, 0);
    } else {
      End_dialog(dlg, 0);
    }
    return intptr_t{0};
  });
  Set_timer(ticker, 1, 400);
  Options_dialog(0);
  Window_destroy(ticker);
  // The list, the title, Apply and Cancel and each page's buttons (3 + 7 + 2).
  EXPECT_EQ(looked, 3 * 4 + 3 + 7 + 2);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
