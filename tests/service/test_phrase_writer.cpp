// The phrase writers: phrases.new of the whole table, the text-update file of
// the texts changed since start-up, and reloading phrases.tbl.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mmi/core/screen_state.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_load.h"
#include "Mmi/text/phrases.h"
#include "flash/flash_files.h"
#include "qx_test_paths.h"
#include "service/phrase_writer.h"
#include "slib/files.h"
#include "tests/service/console_test_env.h"

namespace fs = std::filesystem;

namespace {

// Phrase files start with these three bytes. The tests put them before the input they write and
// expect them first in what the writers produce.
const std::string SIG = "\xEF\xBB\xBF";

// Reads in binary so that line ends and the indicator bytes compare exactly. A file that cannot be
// opened gives an empty string, so the comparison in the test fails.
std::string Slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Builds the report a load logs, one line per language in table order. Index 0 takes eng and the
// other languages take others, so Counts(0, 0) means that nothing changed anywhere.
std::string Counts(int eng, int others) {
  std::string s = "Number of phrases changed:\n";
  for (int l = 0; l < NUM_LANGS; ++l)
    s += std::string("  ") + all_langs[l] + ": " + std::to_string(l ? others : eng) + "\n";
  return s;
}

// A definition line's head: language and name in 40 places.
std::string Head(const char* lang, const char* name) {
  char h[64];
  // The leading newline ties a match to the start of a line. It also means that a text ending in a
  // newline, followed by a Head, describes an empty line between two definitions.
  snprintf(h, sizeof h, "\n%s %-40s", lang, name);
  return h;
}

// Points the writers at the test's own directory and puts back the process-wide state the tests
// change: the phrase table, the database path, the start-up counter and the write fault.
class Phrase_writer : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    Init_moi_names();
    // Only the pointers are saved, one row of NUM_PHRASES per language, so TearDown brings back
    // the table but not texts changed in place.
    saved_.assign(mo_phrase, mo_phrase + NUM_LANGS * NUM_PHRASES);
    snprintf(saved_path_, sizeof saved_path_, "%s", szDbPath);
    // The slash at the end is needed because file names are put directly behind szDbPath.
    snprintf(szDbPath, DB_PATH_SIZE, "%s/", dir.c_str());
    saved_counter_ = screen_state.mmi_init_counter;
  }
  void TearDown() override {
    std::copy(saved_.begin(), saved_.end(), mo_phrase);
    snprintf(szDbPath, DB_PATH_SIZE, "%s", saved_path_);
    screen_state.mmi_init_counter = saved_counter_;
    // Ends a write fault that is still set, so that it cannot reach the next test.
    File_fault_writes(0, 0);
    Console_test::TearDown();
  }
  // Returns what the load logged and takes it out of the capture, so a later Log_capture_take sees
  // only newer lines. With whole set the report begins "Phrases reloaded.", without it "Phrase
  // Text updated."
  std::string Load(const std::string& path, int whole) {
    Load_phrases(path.c_str(), whole);
    return Log_capture_take();
  }
  std::string Update_path() const {
    char p[DB_PATH_SIZE + 32];
    return Make_text_update_path(p, sizeof p, this_compile_ver);
  }
  // Stores the pointer itself in each language's row, so text must live until TearDown restores
  // the table. English is row 0, which is why mo_phrase[id] alone is the English phrase.
  static void Set_all(int id, const char* text) {
    for (int l = 0; l < NUM_LANGS; ++l) mo_phrase[l * NUM_PHRASES + id] = text;
  }

 private:
  std::vector<const char*> saved_;
  char saved_path_[DB_PATH_SIZE];
  uint8_t saved_counter_ = 0;
};

TEST_F(Phrase_writer, PhrasesNewHoldsEveryPairAndLoadsBackUnchanged) {
  const std::string out = Run("REWRITEPHRASESNEW");
  const std::string path = dir + "/phrases.new";
  // The count is written out, so it has to be adjusted when the table gains or loses definitions.
  EXPECT_EQ(out, "32152 phrase defs written to " + path + "\n");
  const std::string text = Slurp(path);
  // rfind with position 0 looks only at the start of the text, so this is a test for the beginning
  // of the file.
  EXPECT_EQ(text.rfind(SIG + "// (this file must begin with 3 UTF-8 indicator bytes: 0xEF 0xBB "
                             "0xBF)\n",
                       0),
            0u);
  // FPH 1 is a symbol: only its English line, then the empty line.
  EXPECT_NE(text.find(Head("Eng", "FPH_n1") + "\"[FPH 1]\"\n" + Head("Eng", "FPH_n2")),
            std::string::npos);
  // A language of its own name: every language, the foreign ones empty.
  EXPECT_NE(text.find(Head("Eng", "FPH_Help") + "\"Help\"" + Head("Spa", "FPH_Help") + "\"\""),
            std::string::npos);
  // Loading the written file as a whole table must find no difference in any language, which shows
  // that quoting, line breaks and empty foreign entries survive the round trip.
  EXPECT_EQ(Load(path, 1), "Phrases reloaded.\n" + Counts(0, 0));
}

TEST_F(Phrase_writer, MenuPhrasesOfSeveralLinesTakeALinePerLine) {
  char name[64];
  Get_moi_name(name, MPH_Delete_files_confirm);
  // All languages get the same text, yet the Spa entry is expected empty below: a foreign text
  // equal to the English one is written as "".
  Set_all(MPH_Delete_files_confirm, "one\ntwo\nthree");
  Rewrite_phrases_new();
  const std::string text = Slurp(dir + "/phrases.new");
  // A continuation line has "... " where the language stands and 40 blanks where the name stands,
  // so its quote falls in the same column, after 44 places.
  const std::string blanks(40, ' ');
  EXPECT_NE(text.find(Head("Eng", name) + "\"one\\n\"\n... " + blanks + "\"two\\n\"\n... " +
                      blanks + "\"three\"\n" + Head("Spa", name) + "\"\"\n" + Head("Por", name)),
            std::string::npos);
  // MPH_ID_ phrases keep one line.
  Get_moi_name(name, MPH_ID_Save_tx_upd);
  EXPECT_NE(text.find(Head("Eng", name) + "\""), std::string::npos);
  const size_t at = text.find(Head("Eng", name));
  // Finds the end of the English line and looks at the four characters after it. They must open
  // the Spanish definition, with no continuation or empty line between.
  EXPECT_EQ(text.compare(text.find('\n', at + 1) + 1, 4, "Spa "), 0);
}

TEST_F(Phrase_writer, WidthReservesFollowTheEnglishLine) {
  // The mark lies behind the terminating null, so string functions see just "Help". The array is
  // static because the table still points at it after the test body ends.
  static const char marked[] = "Help\0|3";  // text, then its width mark
  Set_all(FPH_Help, marked);
  Rewrite_phrases_new();
  const std::string text = Slurp(dir + "/phrases.new");
  // The mark '3' comes out as three blanks between the closing quote and the bar.
  EXPECT_NE(text.find(Head("Eng", "FPH_Help") + "\"Help\"   |" + Head("Spa", "FPH_Help") + "\"\""),
            std::string::npos);
  // It loads back with the same mark.
  mo_phrase[FPH_Help] = "Help";
  Load(dir + "/phrases.new", 1);
  // The English entry was replaced before the load, so the mark must come from the file. It is the
  // character '3', not the number.
  EXPECT_EQ(Phrase_width_mark(FPH_Help), '3');
}

TEST_F(Phrase_writer, TextUpdatesHoldOnlyWhatChangedSinceStartUp) {
  const std::string path = Update_path();
  const std::string file_name = path.substr(path.rfind('/') + 1);
  // With nothing changed the file is still written, holding its head alone.
  Save_text_updates();
  EXPECT_EQ(Log_capture_take(), "0 text updates written to " + path + "\n");
  // With the slash at either end, 79 stars make a line of 80 characters.
  const std::string stars(79, '*');
  const std::string head =
      SIG + "// (this file must begin with 3 UTF-8 indicator bytes: 0xEF 0xBB 0xBF)\n/" + stars +
      "\n\nProject:        Velkor\n\nModulename:     " + file_name +
      "\n\n$Logfile:  $\n\n$Revision: $\n\n$Date:     $\n\n$Author:   $\n\n$Workfile: $\n\n" +
      stars + "/\n\n";
  EXPECT_EQ(Slurp(path), head + "\n");

  const std::string upd = dir + "/u.upd";
  // The unnamed stream is closed at the end of the statement, so the text is on disk before Load
  // reads it.
  std::ofstream(upd, std::ios::binary) << SIG << "Eng FPH_Help \"Hilfe\"\n";
  // The report is not checked here, but Load also empties the log, leaving only the line of the
  // save for the next check.
  Load(upd, 0);
  Save_text_updates();
  EXPECT_EQ(Log_capture_take(), "1 text update written to " + path + "\n");
  EXPECT_EQ(Slurp(path), head + Head("Eng", "FPH_Help") + "\"Hilfe\"\n");

  std::ofstream(upd, std::ios::binary) << SIG << "Ger FPH_Help \"Hilfe!\"\n";
  Load(upd, 0);
  Save_text_updates();
  // The English change of the first load still counts beside the German one: saving does not start
  // a new count.
  EXPECT_EQ(Log_capture_take(), "2 text updates written to " + path + "\n");
  // What was written loads back as no change.
  EXPECT_EQ(Load(path, 0), "Phrase Text updated.\n" + Counts(0, 0));
}

TEST_F(Phrase_writer, AFailedWriteKeepsTheOldFileAndSaysSo) {
  const std::string path = dir + "/phrases.new";
  std::ofstream(path) << "old";
  // The second write is the one that fails, so the writer has already begun its output when the
  // error comes.
  File_fault_writes(2, 100);
  Rewrite_phrases_new();
  File_fault_writes(0, 0);
  EXPECT_EQ(Log_capture_take(),
            "ERROR: Could not write " + path + "; the file there was is kept\n");
  EXPECT_EQ(Slurp(path), "old");
  // This directory does not exist, so the file cannot even be created. That error comes as a
  // message box, not as a log line.
  snprintf(szDbPath, DB_PATH_SIZE, "%s/missing/", dir.c_str());
  Msg_box_reset();
  Save_text_updates();
  ASSERT_EQ(Msg_box_count(), 1);
  char name[32];
  Make_text_update_name(name, this_compile_ver);
  EXPECT_EQ(Msg_box_last().text, "Cannot (re)create file " + dir + "/missing/" + name +
                                     " - maybe it is write-protected");
  size_t files = 0;
  // Adds one for each entry except TELVIO.INI, so a temporary file left by either failed save
  // would raise the count.
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename() != "TELVIO.INI";
  EXPECT_EQ(files, 1u);  // phrases.new alone: no temporary left
}

TEST_F(Phrase_writer, ReloadWaitsForTheScreenTaskAndLooksInTwoPlaces) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  fs::create_directories(dir + "/run");
  // Both places are relative to the working directory. From dir/run, phrases.tbl and
  // ../Mmi/phrases.tbl both fall inside the test's directory.
  ASSERT_EQ(chdir((dir + "/run").c_str()), 0);
  screen_state.mmi_init_counter = 1;
  Msg_box_reset();
  EXPECT_FALSE(Reload_phrases());
  ASSERT_EQ(Msg_box_count(), 1);
  EXPECT_EQ(Msg_box_last().text, "Cannot Reload Phrases until MMI Initialization is completed");
  // At 1 the reload was refused; at 2 it goes ahead and gets as far as looking for the files.
  screen_state.mmi_init_counter = 2;
  EXPECT_FALSE(Reload_phrases());
  EXPECT_EQ(Msg_box_last().text, "ERROR: Could not open phrases.tbl or ../Mmi/phrases.tbl");
  fs::create_directories(dir + "/Mmi");
  fs::copy_file(QX_SOURCE_DIR "/Mmi/phrases.tbl", dir + "/Mmi/phrases.tbl");
  Log_capture_take();
  EXPECT_TRUE(Reload_phrases());
  // The table copied from the source tree must match the phrases built into the program, so a
  // difference between the two fails here.
  EXPECT_EQ(Log_capture_take(), "Phrases reloaded.\n" + Counts(0, 0));
  // Now both files exist. The one in the working directory is taken first, as the changed English
  // text shows.
  std::ofstream("phrases.tbl", std::ios::binary) << SIG << "Eng FPH_Help \"Hilfe\"\n";
  EXPECT_TRUE(Reload_phrases());
  EXPECT_STREQ(Get_phrase_in_lang(FPH_Help, 0), "Hilfe");
  // Only the two refusals put up a box; the successful reloads add none.
  EXPECT_EQ(Msg_box_count(), 2);
  // The working directory belongs to the whole process, so it is set back for the tests that
  // follow.
  EXPECT_EQ(chdir(cwd), 0);
}

}  // namespace
