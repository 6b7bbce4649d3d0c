// The session window as a GTK window: the input line's history and runs,
// running lines of the output area, its keys, the full output area and
// closing; opening it from the main window's menu and Ctrl+Tab.
#include <string>

#include "platform/ui_dialog.h"
#include "platform/ui_window.h"
#include "service/program_links.h"
#include "service/session.h"
#include "tests/win/gtk/gtk_window_env.h"
#include "win/msgbox.h"
#include "win/options.h"

namespace {

class Gtk_session : public Gtk_windows {
 protected:
  void Before_menus() override { Ini_put_int(INI_SEC_ZUD, "SessionMenu", 1); }
  void SetUp() override {
    Gtk_windows::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Install_program_links();
    Msg_box_reset();
    Msg_box_set_print(false);
  }
  void Open() {
    startup_state.useSession = 1;
    startup_state.ini_ses_x = 10, startup_state.ini_ses_y = 400, startup_state.ini_ses_w = 500,
    startup_state.ini_ses_h = 300;
    startup_state.hwndSession = Create_session_window();
    ASSERT_TRUE(Settle_until([] { return Input() && gtk_widget_get_mapped(Input()); }));
    Settle();
  }
  static GtkWidget* Input() { return Widget(SESSION_INPUT_ID, startup_state.hwndSession); }
  static GtkWidget* Output() { return Widget(SESSION_OUTPUT_ID, startup_state.hwndSession); }
  static std::string Input_text() { return gtk_entry_get_text(GTK_ENTRY(Input())); }
  static std::string Output_text() {
    return Ui_edit_text(startup_state.hwndSession, SESSION_OUTPUT_ID);
  }
  // The output area's text, with the keyboard focus there.
  static void Set_output(const char* text) {
    Ui_edit_replace(startup_state.hwndSession, SESSION_OUTPUT_ID, 0, -1, text);
    gtk_widget_grab_focus(Output());
  }
  // The caret at a character of the output area, nothing selected.
  static void Caret(int at) {
    Ui_edit_set_selection(startup_state.hwndSession, SESSION_OUTPUT_ID, at, at);
  }
  static void Type(const char* text) {
    gtk_entry_set_text(GTK_ENTRY(Input()), text);
    Key(GDK_KEY_Return, GdkModifierType(0), Input());
  }
  // The next message box is answered by a script (it would wait for a user).
  static void Answer_next_box() {
    ui_script box{};
    box.kind = SCRIPT_BOX;
    box.answer = IDOK;
    Ui_script_queue(box);
  }
  static int Remembered(const char* text) {
    int n = 0;
    for (const auto& entry : session_state.cmd_history)
      if (strcasecmp(entry, text) == 0) n++;
    return n;
  }
};

TEST_F(Gtk_session, HistoryOfTheInputLine) {
  Open();
  Key(GDK_KEY_Up, GdkModifierType(0), Input());
  Settle();
  EXPECT_EQ(Input_text(), "HELP");
  Key(GDK_KEY_Escape, GdkModifierType(0), Input());
  Settle();
  EXPECT_EQ(Input_text(), "");
  Key(GDK_KEY_Down, GdkModifierType(0), Input());
  Key(GDK_KEY_Down, GdkModifierType(0), Input());
  Settle();
  EXPECT_EQ(Input_text(), "CLS");  // from HELP: round to the empty entry, then CLS

  // A command that ran is remembered once, whatever its case; one that
  // failed is not.
  Type("gettime");
  Settle();
  Type("GETTIME");
  Settle();
  EXPECT_EQ(Remembered("GETTIME"), 1);
  Answer_next_box();  // "Unknown command"
  Type("NOSUCHCOMMAND");
  Settle();
  EXPECT_EQ(Remembered("NOSUCHCOMMAND"), 0);
  EXPECT_NE(Output_text().find("\n>gettime\n"), std::string::npos);
  // The line stays in the field.
  EXPECT_EQ(Input_text(), "NOSUCHCOMMAND");

  // A new window starts from the first entries again.
  Send_message(startup_state.hwndSession, HM_CLOSE, 0, 0);
  Open();
  Key(GDK_KEY_Down, GdkModifierType(0), Input());
  Settle();
  EXPECT_EQ(Input_text(), "CLS");
}

// After Enter the line stays, selected: a typed character replaces it (a
// store name put with a PUTS line does not take the next command typed), and
// an arrow key keeps it to edit.
TEST_F(Gtk_session, TheLineRunStaysSelected) {
  Open();
  Type("GETTIME");
  Settle();
  int s = -1, e = -1;
  Ui_edit_selection(startup_state.hwndSession, SESSION_INPUT_ID, &s, &e);
  EXPECT_EQ(Input_text(), "GETTIME");
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 7);
  Key(GDK_KEY_V, GdkModifierType(0), Input());
  Settle();
  EXPECT_EQ(Input_text(), "V");
  Type("GETTIME");
  Settle();
  Key(GDK_KEY_Right, GdkModifierType(0), Input());
  Key(GDK_KEY_S, GdkModifierType(0), Input());
  Settle();
  EXPECT_EQ(Input_text(), "GETTIMES");
}

TEST_F(Gtk_session, RunningLinesOfTheOutput) {
  Open();
  GtkWidget* out = Output();
  // Shift+Enter: the line runs, its output at the end.
  Set_output("CMDBUF\nbelow\n");
  Caret(2);
  Key(GDK_KEY_Return, GDK_SHIFT_MASK, out);
  Settle();
  std::string text = Output_text();
  EXPECT_EQ(text.rfind("CMDBUF\nbelow\n", 0), 0u) << text;
  EXPECT_NE(text.find("Command Buffer"), std::string::npos);
  // Enter: what lies below goes first.
  Set_output("CMDBUF\nbelow\n");
  Caret(2);
  Key(GDK_KEY_Return, GdkModifierType(0), out);
  Settle();
  text = Output_text();
  EXPECT_EQ(text.find("below"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("CMDBUF\n", 0), 0u);
  EXPECT_NE(text.find("Command Buffer"), std::string::npos);
  // Enter on an empty line is a line break.
  Set_output("a\n\nb");
  Caret(2);
  Key(GDK_KEY_Return, GdkModifierType(0), out);
  Settle();
  EXPECT_EQ(Output_text(), "a\n\n\nb");
  // Esc empties the caret's line and keeps its line break.
  Set_output("abc\ndef\nghi");
  Caret(5);
  Key(GDK_KEY_Escape, GdkModifierType(0), out);
  Settle();
  EXPECT_EQ(Output_text(), "abc\n\nghi");
  // More than 9,999 characters do not run.
  const std::string big = "GETTIME " + std::string(10000, 'x');
  Set_output(big.c_str());
  Caret(0);
  Answer_next_box();
  Key(GDK_KEY_Return, GDK_SHIFT_MASK, out);
  Settle();
  EXPECT_EQ(Msg_box_last().text, "Input Command(s) are Too Large");
  EXPECT_EQ(Output_text(), big);
}

TEST_F(Gtk_session, FullOutputAndClosing) {
  Open();
  // Output stops when the area would pass 32,767 characters, until cleared.
  Set_output(std::string(32760, 'o').c_str());
  Pc_printf("12345\n");
  EXPECT_EQ(host_state.session_output_full, 0);
  Pc_printf("more than fits\n");
  EXPECT_EQ(host_state.session_output_full, 1);
  Pc_printf("x\n");
  EXPECT_EQ(Ui_edit_length(startup_state.hwndSession, SESSION_OUTPUT_ID), 32766);
  Send_message(startup_state.hwndSession, HM_COMMAND, MPH_ID_Clear_All_Text, 0);
  EXPECT_EQ(host_state.session_output_full, 0);
  Pc_printf("after\x1b[2J\n");
  EXPECT_EQ(Output_text(), "after\\x1b[2J\n");  // data, never control sequences

  // Closing the window writes SessionWin 0 and SessionMenu 1.
  Ini_put_int(INI_SEC_ZUD, "SessionMenu", 0);
  gtk_window_close(GTK_WINDOW(Widget(GTK_PART_TOP, startup_state.hwndSession)));
  ASSERT_TRUE(Settle_until([] { return startup_state.hwndSession == 0; }));
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SessionWin", -1), 0);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SessionMenu", -1), 1);
}

TEST_F(Gtk_session, OpenedFromTheMenuAndReachedByCtrlTab) {
  // The Session item of the system-menu popup opens the window.
  GtkWidget* item =
      static_cast<GtkWidget*>(Gtk_host_menu_item(startup_state.hwndLcd, MPH_ID_Session));
  ASSERT_NE(item, nullptr);
  gtk_menu_item_activate(GTK_MENU_ITEM(item));
  ASSERT_TRUE(Settle_until(
      [] { return startup_state.hwndSession && Input() && gtk_widget_get_mapped(Input()); }));
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SessionWin", -1), 1);
  // Ctrl+Tab on the main window: the input line takes the focus, no key.
  gtk_widget_grab_focus(Output());
  Key(GDK_KEY_Tab, GDK_CONTROL_MASK);
  EXPECT_TRUE(Posted().empty());
  EXPECT_TRUE(gtk_widget_is_focus(Input()));
}

// A widget's colour property as 0x00BBGGRR.
uint32_t Colour_of(GtkWidget* w, const char* property) {
  GtkStyleContext* ctx = gtk_widget_get_style_context(w);
  GdkRGBA* c = nullptr;
  gtk_style_context_get(ctx, gtk_style_context_get_state(ctx), property, &c, nullptr);
  if (!c) return 0xFFFFFFFFu;
  const uint32_t v = static_cast<uint32_t>(c->red * 255 + 0.5) |
                     static_cast<uint32_t>(c->green * 255 + 0.5) << 8 |
                     static_cast<uint32_t>(c->blue * 255 + 0.5) << 16;
  gdk_rgba_free(c);
  return v;
}

// Both boxes are drawn in the display's colours in use, and follow them when
// they change: by the RGB command typed into the input line, and by message
// 1026 after the options changed them.
TEST_F(Gtk_session, BoxesInTheDisplaysColours) {
  options_state.crFgMmi = options_state.crFg = 0x0000FF;  // red text
  options_state.crBgMmi = options_state.crBg = 0x00FF00;  // on green
  Open();
  auto expect = [](uint32_t text, uint32_t back, const char* when) {
    for (GtkWidget* w : {Input(), Output()}) {
      EXPECT_EQ(Colour_of(w, "color"), text) << when;
      EXPECT_EQ(Colour_of(w, "background-color"), back) << when;
    }
  };
  expect(0x0000FF, 0x00FF00, "opened");
  Type("RGB 0 0 255 FGMMI");
  Settle();
  expect(0xFF0000, 0x00FF00, "RGB");
  options_state.crBg = 0xC0C0C0;
  Send_message(startup_state.hwndSession, HM_USER + 2, 0, 0);
  Settle();
  expect(0xFF0000, 0xC0C0C0, "1026");
}

}  // namespace
