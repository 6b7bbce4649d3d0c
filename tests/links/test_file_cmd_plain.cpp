// File commands touch only plain files of the device-file directory: a
// symbolic link there is never followed (for reading, writing, deleting or
// renaming), anything but a regular file is refused, and the unit's own
// stored files are recognised by what they are, not by the name asked for.
// Every link made here leads to a file of the test's own directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/tagged_text.h"
#include "flash/flash_files.h"
#include "links/file_cmd.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/pc_link_msgs.h"
#include "slib/view_buf.h"
#include "tests/links/dbif_env.h"
#include "tests/test_dir.h"

namespace {

// Sends file commands to the unit as the PC at node 105 and checks the reply, the alternate view,
// the log and the disk after each. SetUp builds a small tree in which dev/ holds a plain file,
// symbolic links, a folder and hard links to the unit's stored files, and points the unit's two
// path globals at it. Step packs a request body, Ask delivers it and returns the replies, and Read
// and Is_link inspect the result. The first test runs a table of refused requests over one shared
// tree; the second follows a read, a copy and a rename that succeed.
constexpr int PC = 105;

// The body is the step, a zero byte, the payload length with its high byte first, then the
// payload: each name with its closing NUL, followed by the raw data. Step(FS_FREAD_START,
// {"out.lnk"}) gives a payload of 7 + 1 = 8 bytes, so the header ends in 0, 8 and the whole body
// is 12 bytes long.
std::vector<uint8_t> Step(uint8_t step, const std::vector<std::string>& names,
                          const std::string& data = "") {
  std::vector<uint8_t> d;
  for (const std::string& n : names) {
    for (const auto c : n) d.push_back(static_cast<uint8_t>(c));
    // The NUL is what separates the two names of a rename, so it is counted in the length as well.
    d.push_back(0);
  }
  for (const auto c : data) d.push_back(static_cast<uint8_t>(c));
  std::vector<uint8_t> b = {step, 0, uint8_t(d.size() >> 8), uint8_t(d.size())};
  for (const auto c : d) b.push_back(static_cast<uint8_t>(c));
  return b;
}

// The device-file directory dev/, the database directory db/ (the unit's
// own files) and a folder outside both, out/, all inside the test's own.
class FilePlainTest : public DbifEnv {
 protected:
  // The base class goes first because the paths set here must override whatever it prepared. Both
  // path strings end in a slash, as the unit appends bare file names to them.
  void SetUp() override {
    DbifEnv::SetUp();
    root_ = Make_test_dir("qx_fcplain_");
    for (const char* d : {"dev", "db", "out"}) mkdir((root_ + "/" + d).c_str(), 0700);
    snprintf(tagged_text_state.device_file_dir, sizeof tagged_text_state.device_file_dir, "%s/dev/",
             root_.c_str());
    // Saved before the next line overwrites it, so that TearDown can put the path back for later
    // tests in the same process.
    memcpy(db_path_kept_, szDbPath, sizeof db_path_kept_);
    snprintf(szDbPath, sizeof szDbPath, "%s/db/", root_.c_str());
    Write("db/WINQX.BBM", "battery image, level-0 code inside");
    Write("db/current.hst", "history");
    Write("out/outside.txt", "outside");
    Write("dev/plain.txt", "plain");
    // Symbolic link targets are resolved from the directory of the link, here dev/, which is why
    // they start with ../ while the link names start at the root.
    Link("../out/outside.txt", "dev/out.lnk");
    Link("../db/WINQX.BBM", "dev/bbm.lnk");
    Link("plain.txt", "dev/near.lnk");
    // The target is never created, so a write that followed this link would create out/none.txt.
    Link("../out/none.txt", "dev/dangling.lnk");
    // A hard link, not a symbolic one: lstat shows a regular file under a harmless name, and only
    // its identity (same device and inode) ties it to the battery image. Both names must lie on
    // one file system, which the common root provides.
    ASSERT_EQ(link(Path("db/WINQX.BBM").c_str(), Path("dev/battery.bin").c_str()), 0);
    ASSERT_EQ(link(Path("db/current.hst").c_str(), Path("dev/hist.bin").c_str()), 0);
    mkdir(Path("dev/folder").c_str(), 0700);
    Fcmd_reset();
    Connected(PC, 1, 1, 0);
    // Discards the log lines of the setup, so that the first case searches only its own.
    Log_capture_take();
  }
  void TearDown() override {
    // Ends a command that a failed test may have left open before its directory is removed.
    Fcmd_end(0);
    tagged_text_state.device_file_dir[0] = 0;
    memcpy(szDbPath, db_path_kept_, sizeof db_path_kept_);
    Remove_test_dir(root_);
    DbifEnv::TearDown();
  }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A failed assertion leaves only this helper, not its caller; the test is marked as failed but
  // goes on.
  void Link(const std::string& to, const std::string& name) const {
    ASSERT_EQ(symlink(to.c_str(), Path(name).c_str()), 0);
  }
  // Follows links, and gives an empty string for a file that cannot be opened. A deleted file
  // therefore shows up as a mismatch with its expected text.
  std::string Read(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Uses lstat, as stat would describe the target, and would fail on the dangling link.
  bool Is_link(const std::string& name) const {
    struct stat st;
    return lstat(Path(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }
  // One step from the PC; the 863 answers the unit sent for it.
  std::vector<msg_buf> Ask(uint8_t cmdret, const std::vector<uint8_t>& body) {
    // Without this the answers recorded for earlier steps would be returned again with the new
    // ones.
    runs().clear();
    From(PC, FILECMD_TO_Velkor, cmdret, body);
    return Sent(FILECMD_FROM_Velkor);
  }
  std::string root_;
  char db_path_kept_[DB_PATH_SIZE];
};

// The cases run one after another on the same tree, so each must leave it untouched for the next
// to mean anything; that is why the whole tree is checked inside the loop.
TEST_F(FilePlainTest, LinksOtherFilesAndTheUnitsOwnFilesAreRefusedAndLeftAsTheyWere) {
  const std::string block = std::string(4, '\0') + "overwritten";
  // The final step differs by command, so a refused read ends with FS_READ_LAST and a refused
  // rename with FS_RENAME_DONE. The rule is the wording searched for in the log.
  const struct {
    const char* what;
    uint8_t cmdret;
    std::vector<uint8_t> body;
    uint8_t final;
    const char* rule;
  } cases[] = {
      {"reading through a link out of the folder", CMD_READ, Step(FS_FREAD_START, {"out.lnk"}),
       FS_READ_LAST, "not a plain file"},
      {"reading the battery image through a link", CMD_READ, Step(FS_FREAD_START, {"bbm.lnk"}),
       FS_READ_LAST, "not a plain file"},
      {"reading a link to a plain file beside it", CMD_READ, Step(FS_FREAD_START, {"near.lnk"}),
       FS_READ_LAST, "not a plain file"},
      {"reading a folder", CMD_READ, Step(FS_FREAD_START, {"folder"}), FS_READ_LAST,
       "not a plain file"},
      {"reading another name of the battery image", CMD_READ, Step(FS_FREAD_START, {"battery.bin"}),
       FS_READ_LAST, "one of the unit's own files"},
      {"reading another name of the history", CMD_READ, Step(FS_FREAD_START, {"hist.bin"}),
       FS_READ_LAST, "one of the unit's own files"},
      {"writing through a link out of the folder", CMD_WRITE, Step(FS_FWRITE_START, {"out.lnk"}),
       FS_WRITE_DONE, "not a plain file"},
      {"writing through a link to the battery image", CMD_WRITE, Step(FS_FWRITE_START, {"bbm.lnk"}),
       FS_WRITE_DONE, "not a plain file"},
      {"writing through a link to nothing", CMD_WRITE, Step(FS_FWRITE_START, {"dangling.lnk"}),
       FS_WRITE_DONE, "not a plain file"},
      {"writing another name of the battery image", CMD_WRITE,
       Step(FS_FWRITE_START, {"battery.bin"}), FS_WRITE_DONE, "one of the unit's own files"},
      {"deleting a link", CMD_WRITE, Step(FS_FDELETE_START, {"out.lnk"}), FS_DELETE_DONE,
       "not a plain file"},
      {"deleting another name of the battery image", CMD_WRITE,
       Step(FS_FDELETE_START, {"battery.bin"}), FS_DELETE_DONE, "one of the unit's own files"},
      {"renaming a link", CMD_WRITE, Step(FS_FRENAME_START, {"bbm.lnk", "copy.bin"}),
       FS_RENAME_DONE, "not a plain file"},
      {"renaming onto a link", CMD_WRITE, Step(FS_FRENAME_START, {"plain.txt", "out.lnk"}),
       FS_RENAME_DONE, "not a plain file"},
      {"renaming onto another name of the history", CMD_WRITE,
       Step(FS_FRENAME_START, {"plain.txt", "hist.bin"}), FS_RENAME_DONE,
       "one of the unit's own files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the view, so that the failure text found below was written by this case.
    alt_view_len = 0;
    alt_view_buf[0] = 0;
    // Answered at once: the command's final step, error 12 and the rule.
    const auto a = Ask(c.cmdret, c.body);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].body[0], c.final);
    EXPECT_EQ(a[0].body[1], FE_REFUSED);
    // The reply is compared exactly and spells this rule out in full, while the log is searched
    // for a part only, for which the short form is enough.
    const std::string rule = std::string(c.rule) == "not a plain file"
                                 ? "not a plain file of the device-file directory"
                                 : c.rule;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a[0].body + FCMD_HEAD)),
              "refused: " + rule);
    // Built from the length, so the view needs no closing NUL.
    const std::string view(alt_view_buf, size_t(alt_view_len));
    EXPECT_NE(view.find("Operation Failed   code 12\n"), std::string::npos) << view;
    const std::string log = Log_capture_take();
    EXPECT_NE(log.find("DBIF: fc=862 from 105.200 (link 1) refused: " + std::string(c.rule)),
              std::string::npos)
        << log;
    // A command left open here would make the next case start in the middle of another one.
    EXPECT_FALSE(fcmd.in_progress);
    EXPECT_EQ(Read("out/outside.txt"), "outside");
    EXPECT_EQ(Read("db/WINQX.BBM"), "battery image, level-0 code inside");
    EXPECT_EQ(Read("db/current.hst"), "history");
    EXPECT_EQ(Read("dev/plain.txt"), "plain");
    // Contents alone would not show a link that was deleted, renamed or replaced by a file, so the
    // links themselves are checked.
    for (const char* l : {"dev/out.lnk", "dev/bbm.lnk", "dev/near.lnk", "dev/dangling.lnk"})
      EXPECT_TRUE(Is_link(l)) << l;
    EXPECT_EQ(Read("dev/battery.bin"), "battery image, level-0 code inside");
    struct stat st;
    // Fails as it should only while the dangling link's target is absent, which shows that the
    // write did not create it.
    EXPECT_NE(stat(Path("out/none.txt").c_str(), &st), 0);
  }
}

// A plain file is still read, written over and renamed as before; a link
// made in place of a name while a copy runs is replaced by the copy, never
// written through.
TEST_F(FilePlainTest, PlainFilesStillWorkAndALinkPlacedDuringACopyIsNotWrittenThrough) {
  // Five bytes fit in one block, so the first answer is already the last one.
  auto a = Ask(CMD_READ, Step(FS_FREAD_START, {"plain.txt"}));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_READ_LAST);
  // The content starts at 8, after the 4-byte header and 4 more bytes; the data step below puts
  // four zero bytes in the same place.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a[0].body) + 8, 5), "plain");

  ASSERT_EQ(Ask(CMD_WRITE, Step(FS_FWRITE_START, {"new.txt"})).size(), 1u);
  // symlink refuses a name that exists, so this succeeds only if the start step has not yet
  // created new.txt under its final name.
  Link("../out/outside.txt", "dev/new.txt");  // placed while the copy runs
  // The payload is 4 + 6 = 10 bytes, of which only "copied" reaches the file. This one block also
  // ends the copy.
  a = Ask(CMD_WRITE, Step(FS_FWRITE_DATA, {}, std::string(4, '\0') + "copied"));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_WRITE_DONE);
  // The three checks belong together: the name is no longer a link, it holds the new bytes, and
  // the link's former target kept its own.
  EXPECT_FALSE(Is_link("dev/new.txt"));
  EXPECT_EQ(Read("dev/new.txt"), "copied");
  EXPECT_EQ(Read("out/outside.txt"), "outside");

  a = Ask(CMD_WRITE, Step(FS_FRENAME_START, {"new.txt", "moved.txt"}));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].body[0], FS_RENAME_DONE);
  EXPECT_EQ(Read("dev/moved.txt"), "copied");
}

}  // namespace
