// The database dialogs by script: the settings-file dialog saving the
// database, its name and description rules and list lines, and the warning
// about unsaved changes when leaving.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/scenario/winqx_run.h"

namespace {

class Db_dialogs_run : public Winqx_run {
 protected:
  std::string Read(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& name) { return std::ifstream(dir + "/" + name).good(); }
  // A settings file of the directory: a description and a stream header
  // with a version word and the date saved.
  void Settings_file(const std::string& name, const std::string& desc, uint32_t version, int month,
                     int day, int year, int hour, int minute) {
    std::string b = desc;
    b.push_back('\0');
    const char head[13] = {1,
                           2,
                           0,
                           1,
                           static_cast<char>(version >> 24),
                           static_cast<char>(version >> 16),
                           static_cast<char>(version >> 8),
                           static_cast<char>(version),
                           static_cast<char>(month),
                           static_cast<char>(day),
                           static_cast<char>(year),
                           static_cast<char>(hour),
                           static_cast<char>(minute)};
    b.append(head, sizeof head);
    b.append(3, '\0');
    std::ofstream(dir + "/" + name, std::ios::binary) << b;
  }
};

TEST_F(Db_dialogs_run, SavedToTheNamedFileOnTheFirstOkEnterInTheNameMovesOn) {
  int code = -1;
  const std::string out =
      Run("DIALOG 101 SET 111 \"abc_1-2\" SET 112 \"First\" PRESS 4008; "
          "MENU MPH_ID_Save_Database; LOGOFF",
          &code, "--headless --virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_TRUE(Exists("ABC_1-2.SQX")) << out;
  EXPECT_EQ(Read("ABC_1-2.SQX").substr(0, 6), std::string("First\0", 6));
  EXPECT_NE(out.find(" bytes) to: ABC_1-2.SQX\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Saved "), std::string::npos) << out;
  EXPECT_NE(Read("TELVIO.INI").find("LastFile=ABC_1-2\n"), std::string::npos);
  // Enter (the dialog's OK, PRESS 1) in the name field: the focus goes on to
  // the description, nothing is saved; Enter there saves.
  const std::string once = Run(
      "DIALOG 101 SET 112 \"First\" SET 111 \"once\" PRESS 1; MENU MPH_ID_Save_Database; LOGOFF",
      &code, "--headless --virtual-clock");
  EXPECT_FALSE(Exists("ONCE.SQX"));
  EXPECT_NE(once.find("dialog 101: no answer, cancelled"), std::string::npos) << once;
  Run("DIALOG 101 SET 112 \"First\" SET 111 \"twice\" PRESS 1 PRESS 1; "
      "MENU MPH_ID_Save_Database; LOGOFF",
      &code, "--headless --virtual-clock");
  EXPECT_TRUE(Exists("TWICE.SQX"));
}

// A refused name or description shows its box and keeps the dialog open: the
// script's good answer after it is taken.
TEST_F(Db_dialogs_run, BadNamesAndDescriptionsKeepTheDialogOpen) {
  struct {
    const char* name;
    const char* desc;
    const char* box;
  } cases[] = {
      {"-abc", "First", "[Input Error] Invalid File Name\n"},
      {"a.b", "First", "[Input Error] Invalid File Name\n"},
      {"a b", "First", "[Input Error] Invalid File Name\n"},
      {"abcdefghi", "First", "[Input Error] Invalid File Name\n"},
      {"good", "", "[Input Error] Invalid File Description\n"},
      {"good", "abcdefghijklmnopqrstuvwxyz01234", "[Input Error] Invalid File Description\n"},
  };
  for (const auto& c : cases) {
    std::remove((dir + "/GOOD.SQX").c_str());
    int code = -1;
    const std::string out =
        Run(std::string("DIALOG 101 SET 111 \"") + c.name + "\" SET 112 \"" + c.desc +
                "\" PRESS 4008 SET 111 \"good\" SET 112 \"Fine\" PRESS 4008; "
                "MENU MPH_ID_Save_Database; LOGOFF",
            &code, "--headless --virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find(c.box), std::string::npos) << c.name << " " << c.desc << "\n" << out;
    EXPECT_TRUE(Exists("GOOD.SQX")) << c.name << " " << c.desc << "\n" << out;
  }
  // A description of 30 characters is taken.
  int code = -1;
  Run("DIALOG 101 SET 111 \"thirty\" SET 112 \"abcdefghijklmnopqrstuvwxyz0123\" PRESS 4008; "
      "MENU MPH_ID_Save_Database; LOGOFF",
      &code, "--headless --virtual-clock");
  EXPECT_EQ(Read("THIRTY.SQX").substr(0, 31), std::string("abcdefghijklmnopqrstuvwxyz0123\0", 31));
}

// An existing name asks before it is overwritten; Cancel there keeps the
// dialog open, OK saves.
TEST_F(Db_dialogs_run, ExistingNameAsksFirst) {
  Settings_file("ABC.SQX", "Old", 302101, 12, 13, 9, 14, 35);
  int code = -1;
  std::string out =
      Run("DIALOG 101 SET 111 \"abc\" SET 112 \"New\" PRESS 4008 PRESS 4006; DIALOG BOX 2; "
          "MENU MPH_ID_Save_Database; LOGOFF",
          &code, "--headless --virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("[Save Database to Disk File: ABC] OK to overwrite existing file: ABC\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(Read("ABC.SQX").substr(0, 4), std::string("Old\0", 4));
  out =
      Run("DIALOG 101 SET 111 \"abc\" SET 112 \"New\" PRESS 4008; DIALOG BOX 1; "
          "MENU MPH_ID_Save_Database; LOGOFF",
          &code, "--headless --virtual-clock");
  EXPECT_EQ(Read("ABC.SQX").substr(0, 4), std::string("New\0", 4)) << out;
}

}  // namespace
