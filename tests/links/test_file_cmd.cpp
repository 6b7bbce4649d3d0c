// File commands over the PC link: the unit's server and the remote window's
// client, each driven step by step with the other side's messages made by
// hand, on files in a test directory.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "devices/tagged_text.h"
#include "links/file_cmd.h"
#include "slib/files.h"
#include "slib/pc_link_msgs.h"
#include "slib/view_buf.h"
#include "tests/links/dbif_env.h"
#include "tests/test_dir.h"

namespace {

constexpr int PC = 105;
// A fixed time that the transferred files are checked against. In a first block it travels as the
// bytes 47 86 8C 00, high byte first.
constexpr uint32_t MTIME = 1200000000;

// Builds a message body: the step in byte 0, byte 1 left zero, the data length high byte first in
// bytes 2 and 3, the data from byte 4. With 512 bytes of data the length bytes are 2 and 0. A
// non-negative n is written in place of the true length while the body keeps its real size, which
// is how the bad-length rows are made.
std::vector<uint8_t> Step(uint8_t step, const std::vector<uint8_t>& data = {}, int n = -1) {
  const int len = n < 0 ? static_cast<int>(data.size()) : n;
  std::vector<uint8_t> b(4 + data.size());
  b[0] = step;
  b[2] = static_cast<uint8_t>(len >> 8);
  b[3] = static_cast<uint8_t>(len);
  for (size_t k = 0; k < data.size(); ++k) b[4 + k] = data[k];
  return b;
}

// Each name is closed by its own NUL, so "a.txt" and "b.txt" make 12 bytes and an empty name is a
// single NUL. A command with two names needs both terminators to tell where the second begins.
std::vector<uint8_t> Names(std::initializer_list<std::string> names) {
  std::vector<uint8_t> d;
  for (const std::string& n : names) {
    d.insert(d.end(), n.begin(), n.end());
    d.push_back(0);
  }
  return d;
}

// A first block: the time and the bytes.
std::vector<uint8_t> First_block(uint32_t t, const std::string& bytes) {
  // The time goes first, high byte first, and counts in the block's length: 4 bytes of time and
  // 508 of file make 512, a full block.
  std::vector<uint8_t> d = {uint8_t(t >> 24), uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t)};
  for (char c : bytes) d.push_back(static_cast<uint8_t>(c));
  return d;
}

// Common ground of the server and client tests: each test gets its own directory as the
// device-file directory, an empty view buffer and a reset file command, since all of these are
// globals that would otherwise carry over from the test before.
class FileCmdEnv : public DbifEnv {
 protected:
  void SetUp() override {
    DbifEnv::SetUp();
    dir_ = Make_test_dir("qx_filecmd_");
    // The directory is stored with a closing slash, while dir_ has none; Path adds its own.
    snprintf(tagged_text_state.device_file_dir, sizeof tagged_text_state.device_file_dir, "%s/",
             dir_.c_str());
    // Emptied so that an error text found through View was written during this test.
    alt_view_len = 0;
    alt_view_buf[0] = 0;
    Fcmd_reset();
  }
  void TearDown() override {
    // A test may stop with a command still in progress, so it is ended while the directory its
    // files are in still exists.
    Fcmd_end(0);
    tagged_text_state.device_file_dir[0] = 0;
    Remove_test_dir(dir_);
    DbifEnv::TearDown();
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    // Every file made here carries MTIME, so a test that expects another time must send one. A
    // failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(File_write_whole(bytes.data(), Path(name).c_str(), int(bytes.size()), MTIME));
  }
  // A file that cannot be opened reads as an empty string, the same as an empty file; Files tells
  // the two apart.
  std::string Read(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Names in the test directory (temporaries included).
  std::set<std::string> Files() const {
    std::set<std::string> out;
    if (DIR* d = opendir(dir_.c_str())) {
      // The two directory entries are skipped so that a test can compare the result with exactly
      // the files it expects. A directory that cannot be opened gives an empty set.
      while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) out.insert(e->d_name);
      closedir(d);
    }
    return out;
  }
  // The text is taken by its length, not up to a NUL.
  static std::string View() { return std::string(alt_view_buf, size_t(alt_view_len)); }
  std::string dir_;
};

// ---- The unit's server -------------------------------------------------------

class FileServerTest : public FileCmdEnv {
 protected:
  // The PC starts connected and at level 0, the level that writing, deleting and renaming need;
  // tests of refusals lower it with Level.
  void SetUp() override {
    FileCmdEnv::SetUp();
    Connected(PC);
    Level(0);
  }
  // Index 2 holds the level of the PC connected in SetUp; the second PC of the busy test has its
  // level at index 3.
  static void Level(int level) { Db_putval(level, syst_auth_level, 2); }
  // One step from the PC; the 863 answers the unit sent for it.
  std::vector<msg_buf> Ask(uint8_t cmdret, const std::vector<uint8_t>& body, int from = PC) {
    // Messages of earlier steps are forgotten first, so the answers returned belong to this step
    // and an empty result means the unit stayed silent.
    runs().clear();
    From(from, FILECMD_TO_Velkor, cmdret, body);
    return Sent(FILECMD_FROM_Velkor);
  }
};

// A block shorter than 512 bytes ends a transfer. 508 bytes with the 4 of the time fill the first
// block exactly, so neither side can tell that the file is complete and an empty block must
// follow, in both directions.
TEST_F(FileServerTest, A508ByteFileGoesToTheUnitAndComesBack) {
  const std::string bytes(508, 'x');
  auto a = Ask(CMD_WRITE, Step(FS_FWRITE_START, Names({"f508.bin"})));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_WRITE_NEXT);
  EXPECT_EQ(a[0].cmdret, CMD_WRITE);
  EXPECT_EQ(a[0].rcvr, Task_addr(PC, DBIF_TASK_ID));
  a = Ask(CMD_WRITE, Step(FS_FWRITE_DATA, First_block(MTIME, bytes)));  // a full first block
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_WRITE_NEXT);
  EXPECT_EQ(Read("f508.bin"), "");           // not there before the last block
  a = Ask(CMD_WRITE, Step(FS_FWRITE_DATA));  // the empty last block
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_WRITE_DONE);
  EXPECT_EQ(a[0].body[1], 0);
  EXPECT_EQ(Read("f508.bin"), bytes);
  // The time sent in the first block becomes the file's own, not the time of writing.
  EXPECT_EQ(File_mtime_local(Path("f508.bin").c_str()), MTIME);
  EXPECT_EQ(Files(), std::set<std::string>{"f508.bin"});

  a = Ask(CMD_READ, Step(FS_FREAD_START, Names({"f508.bin"})));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_READ_BLOCK);
  EXPECT_EQ(Fcmd_length(a[0].body), 512);
  // The full body is 516 bytes: 4 of head and 512 of data. The length field counts the data alone.
  EXPECT_EQ(a[0].len, 516);
  EXPECT_EQ(Body(a[0]), Step(FS_READ_BLOCK, First_block(MTIME, bytes)));
  a = Ask(CMD_READ, Step(FS_READ_NEXT));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_READ_LAST);
  EXPECT_EQ(Fcmd_length(a[0].body), 0);
  EXPECT_EQ(a[0].len, 4);
  EXPECT_FALSE(fcmd.in_progress);
}

// The 30 names take 62 bytes each for the first ten and 63 for the rest, NUL included, 1880 in
// all; with "." and ".." that is 1885, more than three answers of 512 can hold, so at least four
// must come.
TEST_F(FileServerTest, LongDirectoriesComeInSeveralAnswersEachNameOnce) {
  std::set<std::string> want = {".", ".."};
  for (int k = 0; k < 30; ++k) {
    const std::string name = std::string(60, char('a' + k % 26)) + std::to_string(k);
    Write(name, "");
    want.insert(name);
  }
  // A multiset keeps a name that comes twice, so its size shows repeats at the seam between two
  // answers, which a plain set would hide.
  std::multiset<std::string> got;
  auto a = Ask(CMD_READ, Step(FS_FDIR_START));
  int answers = 0;
  // The bound of 20 ends the test if the server never sends its last step.
  for (int guard = 0; guard < 20 && a.size() == 1; ++guard) {
    ++answers;
    const msg_buf& m = a[0];
    const int n = Fcmd_length(m.body);
    ASSERT_LE(n, 512);
    ASSERT_EQ(m.len, 4 + n);
    // Walks the names by their lengths plus the NUL. A name cut at the end of an answer would give
    // a wrong name here and fail the comparison below.
    for (int at = 4; at < 4 + n;) {
      const std::string name(reinterpret_cast<const char*>(m.body + at));
      got.insert(name);
      at += int(name.size()) + 1;
    }
    if (m.body[0] == FS_DIR_LAST) break;
    ASSERT_EQ(m.body[0], FS_FDIR_READY);
    a = Ask(CMD_READ, Step(FS_DIR_NEXT));
  }
  EXPECT_GE(answers, 4);
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), want);
  EXPECT_EQ(got.size(), want.size());  // none twice
}

// There is one file command at a time for the whole unit. The second PC is told nothing over the
// link; the busy error, code 3, shows in the unit's view.
TEST_F(FileServerTest, ASecondCommandFailsWithBusyAndTheFirstGoesOn) {
  ASSERT_EQ(Ask(CMD_WRITE, Step(FS_FWRITE_START, Names({"one.txt"})))[0].body[0], FS_WRITE_NEXT);
  Connected(106, 2);
  // The second PC also gets level 0, so its command fails for being second and not for its level.
  Db_putval(0, syst_auth_level, 3);
  EXPECT_TRUE(Ask(CMD_READ, Step(FS_FDIR_START), 106).empty());
  EXPECT_NE(View().find("Operation Failed   code 3\n"), std::string::npos) << View();
  // The time and "abc" are 7 bytes, less than a full block, so this first block is also the last
  // and the answer is already FS_WRITE_DONE.
  const auto a = Ask(CMD_WRITE, Step(FS_FWRITE_DATA, First_block(MTIME, "abc")));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_WRITE_DONE);
  EXPECT_EQ(Read("one.txt"), "abc");
}

// A name the link may not use ends its command at once: the answer is the
// command's final step with error 12 and the rule. A temporary of the unit's
// is never named nor listed.
TEST_F(FileServerTest, NamesTheLinkMayNotUseEndTheCommandWithTheRule) {
  Write("keep.txt", "old");
  // Has the form of a temporary: a leading dot, the file's name, a dot and six letters or digits.
  Write(".keep.txt.Ab12Cd", "a copy being written");
  const std::string temp = ".keep.txt.Ab12Cd";
  const struct {
    const char* what;
    uint8_t cmdret;
    std::vector<uint8_t> body;
    // Each kind of command has its own final step, so the other side can tell which command ended.
    uint8_t final;
  } cases[] = {
      {"a name with a folder", CMD_READ, Step(FS_FREAD_START, Names({"../x"})), FS_READ_LAST},
      {"a path", CMD_WRITE, Step(FS_FWRITE_START, Names({"/tmp/x"})), FS_WRITE_DONE},
      {"a drive", CMD_WRITE, Step(FS_FDELETE_START, Names({"c:keep.txt"})), FS_DELETE_DONE},
      {"a temporary read", CMD_READ, Step(FS_FREAD_START, Names({temp})), FS_READ_LAST},
      {"a temporary deleted", CMD_WRITE, Step(FS_FDELETE_START, Names({temp})), FS_DELETE_DONE},
      {"renamed onto a temporary", CMD_WRITE,
       Step(FS_FRENAME_START, Names({"keep.txt", ".keep.txt.Xy34Zw"})), FS_RENAME_DONE},
      {"no NUL in the body", CMD_WRITE, Step(FS_FDELETE_START, {'k', 'e', 'e', 'p'}),
       FS_DELETE_DONE},
      {"an empty name", CMD_WRITE, Step(FS_FDELETE_START, Names({""})), FS_DELETE_DONE},
      {"a name too long", CMD_WRITE, Step(FS_FWRITE_START, Names({std::string(65, 'n')})),
       FS_WRITE_DONE},
  };
  const std::string why = "refused: not a plain name of the device-file directory";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each row, so that the code 12 found below comes from this row's refusal.
    alt_view_len = 0;
    alt_view_buf[0] = 0;
    const auto a = Ask(c.cmdret, c.body);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].body[0], c.final);
    EXPECT_EQ(a[0].body[1], FE_REFUSED);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a[0].body + FCMD_HEAD)), why);
    EXPECT_NE(View().find("Operation Failed   code 12\n"), std::string::npos) << View();
    EXPECT_FALSE(fcmd.in_progress);
    // Both files must survive every row, the target of the rename included: a refusal comes before
    // anything on the disk is touched.
    EXPECT_EQ(Read("keep.txt"), "old");
    EXPECT_EQ(Read(temp), "a copy being written");
    EXPECT_EQ(Files(), (std::set<std::string>{"keep.txt", temp}));
  }
  const auto a = Ask(CMD_READ, Step(FS_FDIR_START));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_DIR_LAST);
  // The listing holds several names with a NUL after each, so it is taken by its length; built as
  // a C string it would end after the first name.
  const std::string listed(reinterpret_cast<const char*>(a[0].body + FCMD_HEAD),
                           Fcmd_length(a[0].body));
  EXPECT_EQ(listed.find(temp), std::string::npos);
  EXPECT_NE(listed.find("keep.txt"), std::string::npos);
}

// Steps that belong to no command end nothing and are not answered.
TEST_F(FileServerTest, StepsOfNoCommandAnswerNothing) {
  Write("keep.txt", "old");
  // All three rows fail with code 8. The last is a proper delete except for its no-reply code, and
  // the file must still be there afterwards.
  const struct {
    const char* what;
    uint8_t cmdret;
    std::vector<uint8_t> body;
  } cases[] = {
      {"a step of the client", CMD_WRITE, Step(FS_FWRITE_JX, Names({"keep.txt"}))},
      {"data without a command", CMD_WRITE, Step(FS_FWRITE_DATA, First_block(1, "x"))},
      {"no reply code", CMD_WRITE_NOREPLY, Step(FS_FDELETE_START, Names({"keep.txt"}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alt_view_len = 0;
    alt_view_buf[0] = 0;
    EXPECT_TRUE(Ask(c.cmdret, c.body).empty());
    EXPECT_NE(View().find("Operation Failed   code 8\n"), std::string::npos) << View();
    EXPECT_FALSE(fcmd.in_progress);
    EXPECT_EQ(Read("keep.txt"), "old");
    EXPECT_EQ(Files(), (std::set<std::string>{"keep.txt"}));
  }
}

// A command refused for the sender's level ends at once: the answer is the
// command's final step with error 12 and the reason as its data.
TEST_F(FileServerTest, ACommandRefusedForItsLevelEndsAtOnceWithTheReason) {
  Write("keep.txt", "old");
  const struct {
    const char* what;
    uint8_t cmdret;
    std::vector<uint8_t> body;
    // Level 7 stands for logged out. Levels 1 and 3 may list and read, so they are used with the
    // commands that change files.
    int level;
    uint8_t final;
    const char* why;
  } cases[] = {
      {"deleting at level 3", CMD_WRITE, Step(FS_FDELETE_START, Names({"keep.txt"})), 3,
       FS_DELETE_DONE, "refused: needs level 0"},
      {"writing at level 3", CMD_WRITE, Step(FS_FWRITE_START, Names({"new.txt"})), 3, FS_WRITE_DONE,
       "refused: needs level 0"},
      {"renaming at level 1", CMD_WRITE, Step(FS_FRENAME_START, Names({"keep.txt", "new.txt"})), 1,
       FS_RENAME_DONE, "refused: needs level 0"},
      // Logged out, not even a listing: refused before the server.
      {"a listing logged out", CMD_READ, Step(FS_FDIR_START), 7, FS_DIR_LAST,
       "refused: needs level 0..6"},
      {"a read logged out", CMD_READ, Step(FS_FREAD_START, Names({"keep.txt"})), 7, FS_READ_LAST,
       "refused: needs level 0..6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Level(c.level);
    const auto a = Ask(c.cmdret, c.body);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].rcvr, Task_addr(PC, DBIF_TASK_ID));
    EXPECT_EQ(a[0].cmdret, c.cmdret);
    EXPECT_EQ(a[0].body[0], c.final);
    EXPECT_EQ(a[0].body[1], FE_REFUSED);
    const std::string why(c.why);
    // The NUL counts in the length: "refused: needs level 0" has 22 characters and is sent as 23.
    EXPECT_EQ(Fcmd_length(a[0].body), why.size() + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a[0].body + FCMD_HEAD)), why);
    EXPECT_EQ(a[0].len, FCMD_HEAD + why.size() + 1);
    EXPECT_FALSE(fcmd.in_progress);
    EXPECT_EQ(Read("keep.txt"), "old");
    EXPECT_EQ(Files(), (std::set<std::string>{"keep.txt"}));
  }
}

// Each row breaks a different rule: 513 is over the block size, 40 is more than the 5 bytes the
// body carries, and 2 bytes cannot hold the time. The write ends without an answer, and the old
// file stays because new data goes to a temporary until the end.
TEST_F(FileServerTest, BadLengthsFailAndKeepTheOldFile) {
  Write("keep.txt", "old");
  const struct {
    const char* what;
    std::vector<uint8_t> block;
  } cases[] = {
      {"longer than a block", Step(FS_FWRITE_DATA, First_block(1, "x"), 513)},
      {"beyond the body", Step(FS_FWRITE_DATA, First_block(1, "x"), 40)},
      {"a first block without its time", Step(FS_FWRITE_DATA, {1, 2})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting again must succeed in every row, which shows that the failure of the row before
    // really ended its command.
    ASSERT_EQ(Ask(CMD_WRITE, Step(FS_FWRITE_START, Names({"keep.txt"}))).size(), 1u);
    EXPECT_TRUE(Ask(CMD_WRITE, c.block).empty());
    EXPECT_NE(View().find("Operation Failed   code 6\n"), std::string::npos);
    // Taking the log also empties it, so each row must produce the line anew.
    EXPECT_NE(Log_capture_take().find("ERROR File operation terminated.\n"), std::string::npos);
    EXPECT_EQ(Read("keep.txt"), "old");
    EXPECT_EQ(Files(), std::set<std::string>{"keep.txt"});
  }
}

TEST_F(FileServerTest, TwentySilentSecondsEndTheCommandAndLeaveNoTemporary) {
  Write("keep.txt", "old");
  ASSERT_EQ(Ask(CMD_WRITE, Step(FS_FWRITE_START, Names({"keep.txt"}))).size(), 1u);
  // A full block keeps the write open; a shorter one would have completed it and replaced the
  // file.
  ASSERT_EQ(Ask(CMD_WRITE, Step(FS_FWRITE_DATA, First_block(1, std::string(508, 'n')))).size(), 1u);
  EXPECT_GT(Files().size(), 1u);  // the temporary
  Log_capture_take();
  // 19 seconds of silence are still within the limit, and 2 more make 21, just past it.
  Pass(19);
  EXPECT_TRUE(fcmd.in_progress);
  Pass(2);
  EXPECT_NE(Log_capture_take().find("ERROR File operation terminated.\n"), std::string::npos);
  EXPECT_FALSE(fcmd.in_progress);
  EXPECT_EQ(Read("keep.txt"), "old");
  EXPECT_EQ(Files(), std::set<std::string>{"keep.txt"});
}

// A unit killed while it wrote a copy leaves its temporary behind: the next
// start of the task removes every such temporary of the device-file
// directory with one line naming them, and nothing else.
TEST_F(FileServerTest, TemporariesOfAKilledUnitGoAtTheNextStart) {
  // Near misses that must stay: no suffix at all, five characters, a sixth that is no letter or
  // digit, no leading dot, and a suffix that is not at the end.
  const std::set<std::string> kept = {"keep.txt",        ".hidden",        ".big.bin.ABC12",
                                      ".big.bin.ABC12!", "big.bin.Abc123", ".x.Abc123.txt"};
  for (const std::string& n : kept) Write(n, "k");
  Write(".big.bin.aZ09xy", std::string(1000, 'b'));
  Write(".keep.txt.Q1w2E3", "half");
  // A directory whose name fits the pattern exactly is kept as well: the cleaning removes files.
  ASSERT_EQ(mkdir(Path(".dir.ABCDEF").c_str(), 0700), 0);
  Log_capture_take();
  Send_start(DBIF_TASK_ID);
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("Temporaries of unfinished file transfers removed: "), std::string::npos)
      << log;
  EXPECT_NE(log.find(".big.bin.aZ09xy"), std::string::npos) << log;
  EXPECT_NE(log.find(".keep.txt.Q1w2E3"), std::string::npos) << log;
  // Both names must share a single line, and nothing else may be logged at the start.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  std::set<std::string> left = kept;
  left.insert(".dir.ABCDEF");
  EXPECT_EQ(Files(), left);
  // Nothing left over: nothing to say.
  Send_start(DBIF_TASK_ID);
  EXPECT_EQ(Log_capture_take().find("Temporaries"), std::string::npos);
}

// Both commands finish in one exchange, with the final step as the direct answer. Deleting the
// same name again finds no file and fails with code 7 in the view, without an answer.
TEST_F(FileServerTest, DeleteAndRenameInTheDirectory) {
  Write("a.txt", "A");
  auto a = Ask(CMD_WRITE, Step(FS_FRENAME_START, Names({"a.txt", "b.txt"})));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_RENAME_DONE);
  EXPECT_EQ(Files(), std::set<std::string>{"b.txt"});
  a = Ask(CMD_WRITE, Step(FS_FDELETE_START, Names({"b.txt"})));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_DELETE_DONE);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Ask(CMD_WRITE, Step(FS_FDELETE_START, Names({"b.txt"}))).empty());
  EXPECT_NE(View().find("Operation Failed   code 7\n"), std::string::npos);
}

// ---- The remote window's client ---------------------------------------------

class FileClientTest : public FileCmdEnv {
 protected:
  // The window is node 105 and the unit it works with is node 3. The tests play both the console
  // and the unit, so no server runs here.
  static constexpr int WINDOW = 105, UNIT = 3;
  void SetUp() override {
    FileCmdEnv::SetUp();
    // The unit type chooses the client's side of the file commands. It is a global, so TearDown
    // sets it back to QX for the tests that follow.
    unit_type = JX;
    this_unit_addr = WINDOW;
    this_QX_addr = UNIT;
    this_QX_connport = 1;
  }
  void TearDown() override {
    unit_type = QX;
    FileCmdEnv::TearDown();
  }
  // A step to the window's own task (console: from itself; else from the
  // unit); the 862 steps the window sent.
  std::vector<msg_buf> Feed(uint8_t cmdret, const std::vector<uint8_t>& body, bool console) {
    // The sender alone tells a console command from a unit's answer: both arrive as the same
    // message at the same task. The tasks are run before returning, so the steps the window sent
    // in reply are already there to collect.
    runs().clear();
    msg_buf* m = New_msg(FILECMD_FROM_Velkor);
    m->sndr = Task_addr((console ? WINDOW : UNIT), DBIF_TASK_ID);
    m->rcvr = Task_addr(WINDOW, DBIF_TASK_ID);
    m->flags = Msg_flags(1, 1);
    m->cmdret = cmdret;
    m->len = uint16_t(body.size());
    memcpy(m->body, body.data(), body.size());
    Route_message(m);
    Run_pending_tasks();
    return Sent(FILECMD_TO_Velkor);
  }
};

// Even an empty file needs a data block, because the time travels in it. Its 4 bytes are less than
// a full block, so it is also the last one.
TEST_F(FileClientTest, AnEmptyFileGoesAsOneBlockOfItsTime) {
  Write("empty.txt", "");
  auto s = Feed(CMD_WRITE, Step(FS_FWRITE_JX, Names({"empty.txt"})), true);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].rcvr, Task_addr(UNIT, DBIF_TASK_ID));
  EXPECT_EQ(s[0].sndr, Task_addr(WINDOW, DBIF_TASK_ID));
  // The console's step is turned into the start step for the unit, with the name unchanged.
  EXPECT_EQ(Body(s[0]), Step(FS_FWRITE_START, Names({"empty.txt"})));
  s = Feed(CMD_WRITE, Step(FS_WRITE_NEXT), false);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(Body(s[0]), Step(FS_FWRITE_DATA, First_block(MTIME, "")));
  Log_capture_take();
  // The final step is not answered: the window logs the success and is free for the next command.
  EXPECT_TRUE(Feed(CMD_WRITE, Step(FS_WRITE_DONE), false).empty());
  EXPECT_NE(Log_capture_take().find("Operation successful\n"), std::string::npos);
  EXPECT_FALSE(fcmd.in_progress);
}

// The window may send a file from anywhere on its own disk, but the unit accepts plain names, so
// the folders are cut off before sending.
TEST_F(FileClientTest, AWritePathSendsOnlyItsLastComponent) {
  const std::string sub = dir_ + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  Write("sub/deep.txt", "d");
  const auto s = Feed(CMD_WRITE, Step(FS_FWRITE_JX, Names({sub + "/deep.txt"})), true);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(Body(s[0]), Step(FS_FWRITE_START, Names({"deep.txt"})));
}

TEST_F(FileClientTest, A508ByteUnitFileIsReadInTwoAnswers) {
  Write("copy.bin", "old");
  const std::string bytes(508, 'r');
  auto s = Feed(CMD_READ, Step(FS_FREAD_JX, Names({"copy.bin"})), true);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].body[0], FS_FREAD_START);
  // Five seconds later than the time Write gave the old copy, so the check below proves that the
  // time came from the unit.
  s = Feed(CMD_READ, Step(FS_READ_BLOCK, First_block(MTIME + 5, bytes)), false);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].body[0], FS_READ_NEXT);
  EXPECT_EQ(s[0].cmdret, CMD_READ);
  // The old copy stays readable until the last answer has come; the full first block does not
  // prove the file complete.
  EXPECT_EQ(Read("copy.bin"), "old");
  EXPECT_TRUE(Feed(CMD_READ, Step(FS_READ_LAST), false).empty());
  EXPECT_EQ(Read("copy.bin"), bytes);
  EXPECT_EQ(File_mtime_local(Path("copy.bin").c_str()), MTIME + 5);
  EXPECT_EQ(Files(), std::set<std::string>{"copy.bin"});
}

// The client checks names before it sends, so a bad one costs no exchange. The code depends on the
// command: 10 for read and write, 7 for delete, 11 for rename. A backslash counts as a folder mark
// too, and "/tmp/" has no last component to send.
TEST_F(FileClientTest, NamesThatAreNotPlainAreRefusedBeforeSending) {
  const struct {
    uint8_t cmdret;
    std::vector<uint8_t> body;
    int error;
  } cases[] = {
      {CMD_READ, Step(FS_FREAD_JX, Names({"../x"})), 10},
      {CMD_WRITE, Step(FS_FDELETE_JX, Names({"a/b"})), 7},
      {CMD_WRITE, Step(FS_FRENAME_JX, Names({"a", "..\\b"})), 11},
      {CMD_WRITE, Step(FS_FWRITE_JX, Names({"/tmp/"})), 10},
  };
  for (const auto& c : cases) {
    Log_capture_take();
    EXPECT_TRUE(Feed(c.cmdret, c.body, true).empty());
    EXPECT_NE(Log_capture_take().find("Operation failed   code " + std::to_string(c.error)),
              std::string::npos);
    EXPECT_FALSE(fcmd.in_progress);
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(FileClientTest, StepsFromTheUnitCannotStartACommand) {
  // The file exists and the step is one the console may give, so the sender is the one reason left
  // for it to be ignored. Otherwise a unit could make the window send its files.
  Write("secret.txt", "s");
  EXPECT_TRUE(Feed(CMD_WRITE, Step(FS_FWRITE_JX, Names({"secret.txt"})), false).empty());
  EXPECT_FALSE(fcmd.in_progress);
}

TEST_F(FileClientTest, ASilentUnitEndsTheReadAndLeavesNoTemporary) {
  ASSERT_EQ(Feed(CMD_READ, Step(FS_FREAD_JX, Names({"late.bin"})), true).size(), 1u);
  // The full block leaves the read waiting for more, with its data in a temporary.
  ASSERT_EQ(
      Feed(CMD_READ, Step(FS_READ_BLOCK, First_block(1, std::string(508, 'l'))), false).size(), 1u);
  Log_capture_take();
  Pass(21);
  EXPECT_NE(Log_capture_take().find("ERROR File operation terminated.\n"), std::string::npos);
  // Neither the temporary nor a partial late.bin may remain after the 21 silent seconds.
  EXPECT_TRUE(Files().empty());
}

}  // namespace
