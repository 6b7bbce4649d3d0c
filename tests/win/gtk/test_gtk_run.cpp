// The program with its window, black-box on the virtual X server: started
// with a real clock in a fresh directory and driven over XTEST by xdotool
// (no window manager). What the window shows must be what SCREEN DUMP
// writes, and keys and clicks must change the screen as the KEY command does.
#include <gtk/gtk.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qx_test_paths.h"
#include "tests/test_dir.h"
#include "tests/win/gtk/gtk_test_env.h"

extern char** environ;

namespace {

std::string Shell(const std::string& cmd, int* code) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

class Gtk_run : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY") || !*getenv("DISPLAY")) {
      if (getenv("CI")) FAIL() << "no display: the GTK tests need an X server";
      GTEST_SKIP() << "no display";
    }
    int code = -1;
    Shell("command -v xdotool", &code);
    if (code != 0) {
      if (getenv("CI")) FAIL() << "xdotool is missing";
      GTEST_SKIP() << "no xdotool";
    }
    dir = Make_test_dir("qx_gtkrun_");
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!dir.empty()) Remove_test_dir(dir);
  }
  void Ini(const std::string& text) { std::ofstream(dir + "/TELVIO.INI") << text; }
  void Signal(int sig) { kill(pid_, sig); }

  // Starts winqx with its window in the directory (settings and database).
  void Start(const std::string& commands) {
    const std::string script = "cd '" + dir + "' && exec env WINQX_CONFIG='" + dir + "' HOME='" +
                               dir + "' '" + WINQX_PATH + "' --db '" + dir + "' '" + commands +
                               "' </dev/null >'" + dir + "/out.txt' 2>&1";
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    ASSERT_EQ(posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
  }
  // Waits for the program's end; its exit code.
  int Finish() {
    int status = 0;
    for (int i = 0; i < 3000; i++) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(100000);
    }
    return -2;
  }
  // The X id of the visible main window, or of the session window.
  // The main window or the session window. The search answers as soon as any
  // window of the unit shows, so it is asked again until the one wanted
  // shows too (a loaded machine maps the second one later).
  std::string Window(bool session_window = false) {
    for (int attempt = 0; attempt < 30; ++attempt) {
      int code = -1;
      const std::string ids =
          Shell("timeout 120 xdotool search --sync --onlyvisible --name Velkor", &code);
      size_t at = 0;
      while (at < ids.size()) {
        const size_t nl = ids.find('\n', at);
        const std::string id = ids.substr(at, nl == std::string::npos ? nl : nl - at);
        at = nl == std::string::npos ? ids.size() : nl + 1;
        if (id.empty()) continue;
        const bool session =
            Shell("xdotool getwindowname " + id, &code).find("SESSION") != std::string::npos;
        if (session == session_window) return id;
      }
      if (ids.empty()) break;  // nothing showed within the search's own wait
      Shell("sleep 1", &code);
    }
    return std::string();
  }
  // The window's width and height.
  void Window_size(const std::string& id, int* w, int* h) {
    int code = -1;
    const std::string g = Shell("xdotool getwindowgeometry --shell " + id, &code);
    const size_t wat = g.find("WIDTH="), hat = g.find("HEIGHT=");
    *w = wat == std::string::npos ? -1 : atoi(g.c_str() + wat + 6);
    *h = hat == std::string::npos ? -1 : atoi(g.c_str() + hat + 7);
  }
  // The height of what lies above the client area once the window is
  // width pixels wide (the window shows before the script sizes it); -1
  // when it never gets there.
  int Top_at_width(const std::string& id, int width, int client_h) {
    for (int i = 0; i < 600; i++) {
      int w = 0, h = 0;
      Window_size(id, &w, &h);
      if (w == width) return h - client_h;
      usleep(100000);
    }
    return -1;
  }
  void Xdotool(const std::string& args) {
    int code = -1;
    Shell("xdotool " + args, &code);
    EXPECT_EQ(code, 0) << args;
  }
  // A headless run of the same settings in a directory of its own: its
  // dump's text file.
  std::string Headless_text(const std::string& ini, const std::string& commands) {
    const std::string d = Make_test_dir("qx_gtkref_");
    std::ofstream(d + "/TELVIO.INI") << ini;
    int code = -1;
    Shell("cd '" + d + "' && env WINQX_CONFIG='" + d + "' HOME='" + d + "' '" + WINQX_PATH +
              "' --headless --db '" + d + "' '" + commands + "' </dev/null >/dev/null 2>&1",
          &code);
    EXPECT_EQ(code, 0) << commands;
    const std::string text = Read_file(d + "/h.txt");
    Remove_test_dir(d);
    return text;
  }
  std::string dir;

 private:
  pid_t pid_ = -1;
};

bool File_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The dump's text without the clock row.
std::string Without_clock(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("00|", 0) != 0) out += line + "\n";
  return out;
}

struct picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // 0xRRGGBB
};
picture Load(const std::string& path) {
  picture p;
  GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  if (!pb) return p;
  p.w = gdk_pixbuf_get_width(pb);
  p.h = gdk_pixbuf_get_height(pb);
  const int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* d = gdk_pixbuf_get_pixels(pb);
  for (int y = 0; y < p.h; y++)
    for (int x = 0; x < p.w; x++) {
      const guchar* q = d + y * stride + x * n;
      p.px.push_back(uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]);
    }
  g_object_unref(pb);
  return p;
}

// (a) The window's pixels are the dump's: in a fixed-pixel type each
// frame-buffer pixel is an s x s square, at the small and the large entry;
// in the scaled type (entries of the session window's menu) the picture is
// the dump itself.
TEST_F(Gtk_run, WindowShowsTheDumpedPicture) {
  struct {
    const char* ini;
    const char* item;
    int dump_w, s;
  } cases[] = {
      {"[Zud AD]\nLCDstyle=2\n", "MPH_ID_Small_Window", 320, 1},
      {"[Zud AD]\nLCDstyle=2\n", "MPH_ID_Large_Window", 320, 2},
      {"[Zud AD]\nSessionWin=1\n", "MPH_ID_Win_320x240", 320, 1},
      {"[Zud AD]\nSessionWin=1\n", "MPH_ID_Win_640x480", 640, 1},
  };
  for (const auto& c : cases) {
    Ini(c.ini);
    Start(std::string("MENU ") + c.item + "; WAIT 2; SCREEN DUMP g; LOGOFF");
    ASSERT_EQ(Finish(), 0) << Read_file(dir + "/out.txt");
    const picture dump = Load(dir + "/g.png"), shown = Load(dir + "/g.win.png");
    ASSERT_EQ(dump.w, c.dump_w) << c.item;
    ASSERT_EQ(dump.h, c.dump_w * 3 / 4) << c.item;
    ASSERT_EQ(shown.w, c.dump_w * c.s) << c.item;
    ASSERT_EQ(shown.h, c.dump_w * 3 / 4 * c.s) << c.item;
    int differ = 0;
    for (int y = 0; y < shown.h; y++)
      for (int x = 0; x < shown.w; x++)
        if (shown.px[y * shown.w + x] != dump.px[(y / c.s) * dump.w + x / c.s]) differ++;
    EXPECT_EQ(differ, 0) << c.item;
  }
}

// (b) Keys typed on the window change the screen as the KEY command does.
TEST_F(Gtk_run, KeysOnTheWindowAreTheKeypad) {
  // The keys go in while the unit waits: room for a loaded machine to show
  // the window and type them.
  Start("WAIT 20; SCREEN DUMP g; LOGOFF");
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  Xdotool("windowfocus --sync " + w);
  Xdotool("key --window " + w + " --delay 150 Down Right Return");
  ASSERT_EQ(Finish(), 0) << Read_file(dir + "/out.txt");
  const std::string want = Headless_text("", "KEY DOWN RIGHT ENTER; WAIT 2; SCREEN DUMP h; LOGOFF");
  ASSERT_NE(want.find("Configuration"), std::string::npos);
  EXPECT_EQ(Without_clock(Read_file(dir + "/g.txt")), Without_clock(want));
}

// A click on a cell of the scaled display (its 320 x 240 entry, one cell 8 x
// 10 pixels) is the keypad's click there: Return then takes the item. The
// entry is an item of the session window's menu.
TEST_F(Gtk_run, ClickOnACellIsTheKeypadsClick) {
  const std::string ini = "[Zud AD]\nSessionWin=1\n";
  Ini(ini);
  Start("MENU MPH_ID_Win_320x240; WAIT 12; SCREEN DUMP g; LOGOFF");
  const std::string w = Window();
  ASSERT_FALSE(w.empty());
  const int top = Top_at_width(w, 320, 240);
  ASSERT_GE(top, 0);
  Xdotool("windowfocus --sync " + w);
  Xdotool("mousemove --window " + w + " " + std::to_string(18 * 8 + 4) + " " +
          std::to_string(top + 11 * 10 + 5));
  Xdotool("click 1");
  Xdotool("key --window " + w + " Return");
  ASSERT_EQ(Finish(), 0) << Read_file(dir + "/out.txt");
  const std::string taken = Headless_text(
      ini, "MENU MPH_ID_Win_320x240; KEY click:11:18 ENTER; WAIT 2; SCREEN DUMP h; LOGOFF");
  ASSERT_NE(taken.find("Configuration"), std::string::npos);
  EXPECT_EQ(Without_clock(Read_file(dir + "/g.txt")), Without_clock(taken));
}

// The same click, then the window taking the focus again (from the session
// window, where there is one) before Return: a focus change keeps the
// panel's cursor where the click put it. In the fixed-pixel type the display
// takes no clicks (only keys): Return takes the item the cursor was on.
TEST_F(Gtk_run, FocusAfterAClickKeepsTheCursor) {
  struct {
    const char* ini;
    const char* item;  // the display's size entry, or none
    int w, h;          // the display's pixels (0: the whole client area)
    bool clicks;
  } cases[] = {
      {"", nullptr, 0, 0, true},
      {"[Zud AD]\nSessionWin=1\n", "MPH_ID_Win_320x240", 320, 240, true},
      {"[Zud AD]\nLCDstyle=2\n", "MPH_ID_Small_Window", 320, 240, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    Ini(c.ini);
    const std::string size = c.item ? std::string("MENU ") + c.item + "; " : "";
    Start(size + "WAIT 12; SCREEN DUMP g; LOGOFF");
    const std::string w = Window();
    ASSERT_FALSE(w.empty());
    int width = c.w, height = c.h;
    if (!c.item) {
      Window_size(w, &width, &height);
      height -= 25;
    }
    const int top = Top_at_width(w, width, height);
    ASSERT_GE(top, 0);
    const int cw = width / 40, ch = height / 24;
    Xdotool("mousemove --window " + w + " " + std::to_string(18 * cw + cw / 2) + " " +
            std::to_string(top + 11 * ch + ch / 2));
    Xdotool("click 1");
    if (strstr(c.ini, "SessionWin")) Xdotool("windowfocus --sync " + Window(true));
    Xdotool("windowfocus --sync " + w);
    Xdotool("key --window " + w + " Return");
    ASSERT_EQ(Finish(), 0) << Read_file(dir + "/out.txt");
    const std::string taken =
        Headless_text(c.ini, size + (c.clicks ? "KEY click:11:18 ENTER" : "KEY ENTER") +
                                 "; WAIT 2; SCREEN DUMP h; LOGOFF");
    ASSERT_NE(taken.find(c.clicks ? "Configuration" : "Refrigeration"), std::string::npos);
    EXPECT_EQ(Without_clock(Read_file(dir + "/g.txt")), Without_clock(taken));
  }
}

// Every window the menus open lies on the screen, also the session window
// of a first start (no place of its own: the bottom of the screen); each,
// moved, is back where it was left at the next start.
TEST_F(Gtk_run, WindowsOpenOnTheScreenAndWhereTheyWereLeft) {
  Ini("[Zud AD]\nSessionWin=1\n");
  struct shown {
    const char* name;  // the title, as xdotool searches it
    int x, y;          // where it is moved to
  } windows[] = {
      {"^Sim Velkor$", 40, 30},   {"SESSION", 60, 600},     {"^OI - Board", 500, 40},
      {"^RO - Board", 520, 300},  {"^SI - Board", 800, 40}, {"^Tandem Case Control$", 820, 300},
      {"Defrost Map$", 300, 420},
  };
  auto find = [](const char* name) {
    int code = -1;
    std::string id =
        Shell(std::string("timeout 120 xdotool search --sync --onlyvisible --name '") + name + "'",
              &code);
    return id.substr(0, id.find('\n'));
  };
  // Absolute place and size of a window (xdotool translates the place to
  // the root window's coordinates).
  auto place = [](const std::string& id, int* x, int* y, int* w, int* h) {
    int code = -1;
    const std::string info = Shell("xdotool getwindowgeometry --shell " + id, &code);
    auto field = [&info](const char* key) {
      const size_t at = info.find(key);
      return at == std::string::npos ? -100000 : atoi(info.c_str() + at + strlen(key));
    };
    *x = field("\nX=");
    *y = field("\nY=");
    *w = field("WIDTH=");
    *h = field("HEIGHT=");
  };
  Start(
      "MENU MPH_ID_OI_Board; MENU MPH_ID_RO_Board; MENU MPH_ID_SI_Board; "
      "MENU MPH_ID_ZMX_Controls; MENU MPH_ID_Defrost_Map; WAIT 25; LOGOFF");
  for (const shown& s : windows) {
    const std::string id = find(s.name);
    ASSERT_FALSE(id.empty()) << s.name;
    int x = 0, y = 0, w = 0, h = 0;
    place(id, &x, &y, &w, &h);
    EXPECT_GE(x, 0) << s.name;
    EXPECT_GE(y, 0) << s.name;
    EXPECT_LE(x + w, 1280) << s.name;
    EXPECT_LE(y + h, 1024) << s.name;
    EXPECT_GT(h, 50) << s.name;
    Xdotool("windowmove --sync " + id + " " + std::to_string(s.x) + " " + std::to_string(s.y));
  }
  ASSERT_EQ(Finish(), 0) << Read_file(dir + "/out.txt");
  // The board windows come back by themselves; the map by its menu item. The
  // run waits until the places are read (a stop signal ends it), however
  // slowly a loaded machine finds the windows.
  Start("MENU MPH_ID_Defrost_Map; WAIT 600; LOGOFF");
  for (const shown& s : windows) {
    const std::string id = find(s.name);
    ASSERT_FALSE(id.empty()) << s.name;
    int x = 0, y = 0, w = 0, h = 0;
    place(id, &x, &y, &w, &h);
    EXPECT_EQ(x, s.x) << s.name;
    EXPECT_EQ(y, s.y) << s.name;
  }
  Signal(SIGTERM);
  EXPECT_EQ(Finish(), 128 + SIGTERM) << Read_file(dir + "/out.txt");
}

// The Save Database dialog as a user meets it without a window manager
// (the dialog never has the input focus; keys go to the window under the
// pointer): typing starts in the name field, Return or Tab leads on to the
// description, and the first click on OK (the top control) saves.
TEST_F(Gtk_run, SaveDatabaseSavesOnTheFirstClick) {
  for (const char* next : {"Return", "Tab"}) {
    SCOPED_TRACE(next);
    Start("MENU MPH_ID_Save_Database; LOGOFF");
    int code = -1;
    std::string id =
        Shell("timeout 120 xdotool search --sync --onlyvisible --name '^Save Database'", &code);
    id = id.substr(0, id.find('\n'));
    ASSERT_FALSE(id.empty()) << Read_file(dir + "/out.txt");
    int w = 0, h = 0;
    Window_size(id, &w, &h);
    Xdotool("mousemove --window " + id + " " + std::to_string(w / 2) + " 20");
    Xdotool("type --delay 30 first");
    Xdotool(std::string("key ") + next);
    Xdotool("type --delay 30 'first store'");
    Xdotool("click 1");
    const int rc = Finish();
    if (rc == -2) {  // still in the dialog
      Signal(SIGTERM);
      Finish();
    }
    EXPECT_EQ(rc, 0) << Read_file(dir + "/out.txt");
    EXPECT_TRUE(File_exists(dir + "/FIRST.SQX"))
        << Read_file(dir + "/out.txt") << Shell("ls -la '" + dir + "'", &code);
    unlink((dir + "/FIRST.SQX").c_str());
  }
}

// A stop signal ends the run as it asks (128 + the signal) also while it
// waits in a modal message box or dialog.
TEST_F(Gtk_run, StopSignalEndsAModalWait) {
  struct {
    const char* commands;
    const char* title;  // of the modal window, as xdotool searches it
  } cases[] = {
      {"DIALOG PRINT nodir/p.pdf 1; MENU MPH_ID_Print_Screen", "^Error$"},
      {"MENU MPH_ID_Options", "^Options$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    Start(std::string(c.commands) + "; WAIT 300; LOGOFF");
    int code = -1;
    const std::string id = Shell(
        std::string("timeout 120 xdotool search --sync --onlyvisible --name '") + c.title + "'",
        &code);
    ASSERT_FALSE(id.empty()) << Read_file(dir + "/out.txt");
    Signal(SIGTERM);
    EXPECT_EQ(Finish(), 128 + SIGTERM) << Read_file(dir + "/out.txt");
  }
}

// --headless never opens the display; without a display the program says
// so in one line and runs headless.
TEST_F(Gtk_run, HeadlessOrWithoutADisplayNoWindow) {
  // Standard error only, of a run with env_options and winqx options.
  auto run = [this](const std::string& env_options, const std::string& options, int* code) {
    return Shell("cd '" + dir + "' && env " + env_options + " WINQX_CONFIG='" + dir + "' HOME='" +
                     dir + "' '" + WINQX_PATH + "' " + options + " --db '" + dir +
                     "' 'SCREEN DUMP g; LOGOFF' </dev/null 2>&1 >/dev/null",
                 code);
  };
  int code = -1;
  EXPECT_EQ(run("", "--headless", &code), "");
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(File_exists(dir + "/g.win.png"));
  EXPECT_EQ(run("-u DISPLAY", "", &code), "winqx: cannot open the display; running headless\n");
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(File_exists(dir + "/g.win.png"));
  EXPECT_TRUE(File_exists(dir + "/g.png"));
}

}  // namespace
