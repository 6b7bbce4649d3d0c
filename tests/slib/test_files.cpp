// The file layer: flags and modes, seeks that grow files, rename and delete,
// file times in unit-local seconds, the replace-file writer under write
// faults, and file-name masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "slib/files.h"
#include "slib/rtim.h"
#include "tests/test_dir.h"

namespace {

// Runs the file calls against real files in a directory that SetUp makes for each test and
// TearDown removes. Most tests build a starting state with Write_file or a shell line, make one
// call, then look at the result from outside it, through Read_file, stat or Listing, so a wrong
// return value and a wrong effect on disk show separately. Two tables of writers share one shape,
// a function taking a name, so the same target can be tried with each way of opening. Armed write
// faults live outside the fixture and have to be disarmed before the next step that writes.
class Files : public ::testing::Test {
 protected:
  void SetUp() override { dir = Make_test_dir("qx_files_"); }
  void TearDown() override {
    // The fault setting belongs to no handle or fixture object, so a test that ended before its
    // own disarming call would pass the fault on to the next one.
    File_fault_writes(0, 0);
    Remove_test_dir(dir);
  }
  std::string Path(const char* name) { return dir + "/" + name; }
  // Returns the names sorted, because readdir promises no order and the tests compare whole
  // vectors. The filter drops "." and ".." but keeps a name such as ".tmp", so a hidden temporary
  // of that form left behind would show up here.
  std::vector<std::string> Listing() {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.' && e->d_name[2]))
        names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
};

TEST_F(Files, OpenFlagsAndMode) {
  const std::string f = Path("a.dat");
  // Without a create flag an absent name is refused, and the next call still finds nothing there
  // to open.
  EXPECT_EQ(File_open(f.c_str(), FILE_BINARY | FILE_RDONLY), -1);
  int h = File_open_create(f.c_str(), FILE_BINARY | FILE_WRONLY);
  ASSERT_GE(h, 0);
  EXPECT_EQ(File_write(h, "hello", 5), 5);
  // Write-only: reading fails.
  char buf[8];
  EXPECT_EQ(File_read(h, buf, 1), -1);
  File_close(h);
  // Both outputs start at values the call must overwrite, so the checks below cannot pass on
  // leftovers.
  uint32_t mtime = 1;
  long size = -1;
  const int mode = File_size_time(f.c_str(), &mtime, &size);
  // The mode returned carries the file type as well, so the permission bits are masked out before
  // comparing.
  EXPECT_EQ(mode & 0777, 0600);
  EXPECT_TRUE(S_ISREG(mode));
  EXPECT_EQ(size, 5);
  EXPECT_NE(mtime, 0u);

  // Create keeps the contents, truncate empties them.
  h = File_open_create(f.c_str(), FILE_BINARY | FILE_RDWR);
  // Asking for 8 bytes gives the 5 that exist, which proves both that the contents survived and
  // that the position starts at 0.
  EXPECT_EQ(File_read(h, buf, 8), 5);
  File_close(h);
  h = File_open_trunc(f.c_str(), FILE_BINARY | FILE_RDWR);
  EXPECT_EQ(File_read(h, buf, 8), 0);
  File_close(h);
  // For a missing file the mode is 0 and both outputs are zeroed, not left holding the 5 and the
  // time from above.
  EXPECT_EQ(File_size_time(Path("none").c_str(), &mtime, &size), 0);
  EXPECT_EQ(mtime, 0u);
  EXPECT_EQ(size, 0);
}

TEST_F(Files, SeekExtendAndSetSize) {
  const std::string f = Path("s.dat");
  Write_file(f, "0123456789");
  int h = File_open(f.c_str(), FILE_BINARY | FILE_RDWR);
  ASSERT_GE(h, 0);
  // The file has 10 bytes, so moving to 100 grows it by 90 zero bytes and leaves the position at
  // the new end.
  EXPECT_EQ(File_seek_extend(h, 100), 100);
  EXPECT_EQ(File_seek(h, 0, SEEK_CUR), 100);
  EXPECT_EQ(Read_file(f), "0123456789" + std::string(90, '\0'));
  File_close(h);

  Write_file(f, "0123456789");
  h = File_open(f.c_str(), FILE_BINARY | FILE_RDWR);
  // Position 5 lies inside the 10 bytes: the call only moves. Position 10 is exactly the end and
  // must not add a byte either.
  EXPECT_EQ(File_seek_extend(h, 5), 5);
  EXPECT_EQ(File_seek(h, 0, SEEK_CUR), 5);
  EXPECT_EQ(File_seek_extend(h, 10), 10);
  EXPECT_EQ(Read_file(f).size(), 10u);
  EXPECT_EQ(File_set_size(h, 4), 4);
  EXPECT_EQ(Read_file(f), "0123");
  // Growing again from 4 to 6 gives zeros; the "45" cut off by the step before must not come back.
  EXPECT_EQ(File_set_size(h, 6), 6);
  // The explicit length 6 is needed, since a string built from the literal alone would end at the
  // first zero byte.
  EXPECT_EQ(Read_file(f), std::string("0123\0\0", 6));
  File_close(h);
  // A closed handle gives -1. Nothing may be opened between the close and this call, or the same
  // descriptor number could be in use again.
  EXPECT_EQ(File_seek_extend(h, 5), -1);
}

TEST_F(Files, RenameReplacesAndDeleteTakesReadOnlyFiles) {
  const std::string a = Path("a"), b = Path("b");
  Write_file(a, "new");
  Write_file(b, "old");
  EXPECT_EQ(File_rename(a.c_str(), b.c_str()), 0);
  EXPECT_EQ(Read_file(b), "new");
  EXPECT_NE(access(a.c_str(), F_OK), 0);
  // The first rename used up the source, so repeating it fails.
  EXPECT_EQ(File_rename(a.c_str(), b.c_str()), -1);

  // Takes the owner's write permission away, so the delete below has to work on a file that cannot
  // be opened for writing by its mode.
  ASSERT_EQ(chmod(b.c_str(), 0400), 0);
  EXPECT_EQ(File_delete(b.c_str()), 0);
  EXPECT_NE(access(b.c_str(), F_OK), 0);
  EXPECT_EQ(File_delete(b.c_str()), -1);
}

TEST_F(Files, TimesAreUnitLocal) {
  const std::string f = Path("t");
  Write_file(f, "x");
  const uint32_t local = 1700000000;
  ASSERT_EQ(File_set_mtime(f.c_str(), local), 0);
  EXPECT_EQ(File_mtime_local(f.c_str()), local);
  struct stat st;
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  // The disk holds UTC while the calls take and return local seconds, so stat must show the
  // converted value and not the number passed in.
  EXPECT_EQ(static_cast<uint32_t>(st.st_mtime), Utc_of_local(local));
  EXPECT_EQ(File_mtime_local(Path("none").c_str()), 0u);

  // A whole file written with a time gets it; without, it keeps "now".
  ASSERT_TRUE(File_write_whole("abc", f.c_str(), 3, local - 60));
  EXPECT_EQ(Read_file(f), "abc");
  EXPECT_EQ(File_mtime_local(f.c_str()), local - 60);
  // A time of 0 means no time is set. The earlier stamp, local - 60, must then give way to the
  // time of this write, even though no bytes are written.
  ASSERT_TRUE(File_write_whole("", f.c_str(), 0, 0));
  EXPECT_EQ(Read_file(f), "");
  EXPECT_NE(File_mtime_local(f.c_str()), local - 60);
}

TEST_F(Files, ReplacedFileIsOldOrWholeNew) {
  const std::string f = Path("data.bin");
  const std::string old_bytes = "the previous contents";
  std::string new_bytes;
  // The pattern repeats every 256 bytes, and 1000 is no multiple of 256, so the three parts differ
  // and a swapped or repeated part would be noticed.
  for (int i = 0; i < 3000; i++) new_bytes += static_cast<char>(i * 7);
  // Three writes of 1000 bytes; the fault strikes write nth after keep bytes.
  for (int nth = 1; nth <= 3; nth++) {
    for (int keep : {-1, 0, 1, 999}) {
      SCOPED_TRACE(::testing::Message() << "write " << nth << " keeps " << keep);
      // Puts the old contents back for each round, so a round cannot inherit the result of the one
      // before.
      Write_file(f, old_bytes);
      replace_file rf;
      ASSERT_GE(Replace_open(&rf, f.c_str()), 0);
      File_fault_writes(nth, keep);
      // The results of the single writes are not looked at: a failure has to be remembered until
      // the commit. With nth 1 the second and third parts come after the fault, and the commit
      // must still refuse.
      for (int part = 0; part < 3; part++) Replace_write(&rf, new_bytes.data() + part * 1000, 1000);
      EXPECT_FALSE(Replace_commit(&rf));
      File_fault_writes(0, 0);
      EXPECT_EQ(Read_file(f), old_bytes);
      // A failed commit also removes its temporary, so the target is the one name left.
      EXPECT_EQ(Listing(), std::vector<std::string>{"data.bin"});
    }
  }
  // File_write_whole goes the same way.
  File_fault_writes(1, 10);
  EXPECT_FALSE(File_write_whole(new_bytes.data(), f.c_str(), 3000, 0));
  File_fault_writes(0, 0);
  EXPECT_EQ(Read_file(f), old_bytes);

  const long before = File_write_count();
  replace_file rf;
  ASSERT_GE(Replace_open(&rf, f.c_str()), 0);
  for (int part = 0; part < 3; part++) Replace_write(&rf, new_bytes.data() + part * 1000, 1000);
  EXPECT_EQ(File_write_count(), before + 4);  // the temporary and three writes
  ASSERT_TRUE(Replace_commit(&rf));
  EXPECT_EQ(Read_file(f), new_bytes);
  EXPECT_EQ(Listing(), std::vector<std::string>{"data.bin"});

  // Abandoned: the temporary goes, the target stays.
  ASSERT_GE(Replace_open(&rf, f.c_str()), 0);
  Replace_write(&rf, "x", 1);
  Replace_abandon(&rf);
  EXPECT_EQ(Read_file(f), new_bytes);
  EXPECT_EQ(Listing(), std::vector<std::string>{"data.bin"});
  // A directory that does not exist: nothing made.
  EXPECT_EQ(Replace_open(&rf, (dir + "/no/such").c_str()), -1);
  // After an open that failed, a commit must report failure too, so a caller that checks only the
  // commit still learns of it.
  EXPECT_FALSE(Replace_commit(&rf));
}

// Every way of writing a file, refusing a name that is no regular file.
struct file_writer {
  const char* what;
  // Tries to write "new" to the name and returns true only when opening, writing and closing
  // succeeded.
  bool (*write)(const char* name);
  const char* over_old;  // what it leaves of a file holding "old\n"
};
const file_writer writers[] = {
    {"replace-file writer",
     [](const char* n) {
       replace_file rf;
       if (Replace_open(&rf, n) < 0) return false;
       Replace_write(&rf, "new", 3);
       return Replace_commit(&rf);
     },
     "new"},
    {"whole file", [](const char* n) { return File_write_whole("new", n, 3, 0); }, "new"},
    {"open to create",
     [](const char* n) {
       // Opening to create does not truncate, so "new" covers the first three bytes of "old\n" and
       // the newline stays, giving "new\n".
       const int h = File_open_create(n, FILE_WRONLY);
       const bool ok = h >= 0 && File_write(h, "new", 3) == 3;
       // The close comes first in the expression so that it also happens after a short write. With
       // h at -1, ok is already false and decides the result.
       return File_close(h) == 0 && ok;
     },
     "new\n"},
    {"open to truncate",
     [](const char* n) {
       const int h = File_open_trunc(n, FILE_WRONLY);
       const bool ok = h >= 0 && File_write(h, "new", 3) == 3;
       return File_close(h) == 0 && ok;
     },
     "new"},
    {"open to append",
     [](const char* n) {
       // The create flag is given so that a link to nothing would tempt the open into making the
       // link's target, which the tests below rule out.
       const int h = File_open(n, FILE_WRONLY | FILE_CREAT | FILE_APPEND);
       const bool ok = h >= 0 && File_write(h, "new", 3) == 3;
       return File_close(h) == 0 && ok;
     },
     "old\nnew"},
};

TEST_F(Files, OnlyRegularFilesAreWritten) {
  struct odd_target {
    const char* what;
    const char* make;  // shell line run in the test's folder, makes T
    mode_t type;       // what T must still be (lstat)
  };
  const odd_target targets[] = {
      {"FIFO", "mkfifo T", S_IFIFO},
      {"directory", "mkdir T && echo keep >T/inside", S_IFDIR},
      {"link to a FIFO", "mkfifo F && ln -s F T", S_IFLNK},
      {"link to a directory", "mkdir D && ln -s D T", S_IFLNK},
      {"link to nothing", "ln -s none T", S_IFLNK},
  };
  for (const file_writer& w : writers) {
    for (const odd_target& t : targets) {
      SCOPED_TRACE(std::string(w.what) + " on a " + t.what);
      // The cd is joined with && so that rm never runs in another directory if the change fails.
      ASSERT_EQ(system(("cd '" + dir + "' && rm -rf ./* && " + t.make).c_str()), 0);
      // Taken after the setup line because some targets bring a second name with them, such as F
      // beside T.
      const std::vector<std::string> before = Listing();
      errno = 0;
      // Opening must not wait for the FIFO's other end either.
      EXPECT_FALSE(w.write(Path("T").c_str()));
      struct stat st;
      // lstat looks at T itself; stat would follow a link and hide that it had been replaced.
      ASSERT_EQ(lstat(Path("T").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, t.type);
      EXPECT_EQ(Listing(), before);  // no temporary left beside it, nothing made
      if (t.type == S_IFDIR) {
        EXPECT_EQ(Read_file(Path("T/inside")), "keep\n");
      }
    }
  }
  // The refusal says what it is.
  ASSERT_EQ(system(("cd '" + dir + "' && rm -rf ./* && mkfifo T").c_str()), 0);
  // errno is read straight after the refusal, before another file call can change it.
  replace_file rf;
  EXPECT_EQ(Replace_open(&rf, Path("T").c_str()), -1);
  EXPECT_STREQ(File_why(errno), "not a regular file");
}

// Each writer has to reach the file behind the link. For the replace-file writer this means the
// rename lands on sub/real; renaming onto T would replace the link and leave the real file old.
TEST_F(Files, LinkToARegularFileIsWrittenThrough) {
  for (const file_writer& w : writers) {
    SCOPED_TRACE(w.what);
    ASSERT_EQ(system(("cd '" + dir + "' && rm -rf ./* && mkdir sub && echo old >sub/real && " +
                      "ln -s sub/real T")
                         .c_str()),
              0);
    EXPECT_TRUE(w.write(Path("T").c_str()));
    struct stat st;
    ASSERT_EQ(lstat(Path("T").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read_file(Path("sub/real")), w.over_old);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"T", "sub"}));
  }
}

// Names whose links are never followed: a link, even to a regular file, is
// refused and stays as it was; a regular file is used as usual.
TEST_F(Files, ANameNotFollowedIsUsedOnlyAsARegularFile) {
  // The expected contents apply to R, the regular file, because T is refused in each case. Reading
  // changes nothing, hence "old\n" for it.
  const file_writer plain_writers[] = {
      {"plain replace-file writer",
       [](const char* n) {
         replace_file rf;
         if (Replace_open_plain(&rf, n) < 0) return false;
         Replace_write(&rf, "new", 3);
         return Replace_commit(&rf);
       },
       "new"},
      {"reading without following",
       [](const char* n) {
         const int h = File_open(n, FILE_RDONLY | FILE_NOFOLLOW);
         return h >= 0 && File_close(h) == 0;  // a refusal keeps its errno
       },
       "old\n"},
      {"writing without following",
       [](const char* n) {
         const int h = File_open(n, FILE_WRONLY | FILE_APPEND | FILE_NOFOLLOW);
         // Returns before any close, so the errno of the refusal reaches the check below
         // unchanged.
         if (h < 0) return false;
         const bool ok = File_write(h, "new", 3) == 3;
         return File_close(h) == 0 && ok;
       },
       "old\nnew"},
  };
  for (const file_writer& w : plain_writers) {
    SCOPED_TRACE(w.what);
    ASSERT_EQ(system(("cd '" + dir + "' && rm -rf ./* && mkdir sub && echo old >sub/real && " +
                      "ln -s sub/real T && echo old >R")
                         .c_str()),
              0);
    // Cleared so that a value left by an earlier round cannot satisfy the errno check.
    errno = 0;
    EXPECT_FALSE(w.write(Path("T").c_str()));
    EXPECT_EQ(errno, ERR_NOT_REGULAR);
    struct stat st;
    ASSERT_EQ(lstat(Path("T").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read_file(Path("sub/real")), "old\n");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"R", "T", "sub"}));
    EXPECT_TRUE(w.write(Path("R").c_str()));
    EXPECT_EQ(Read_file(Path("R")), w.over_old);
  }
}

// The result is 0 for a match and -1 for none. Masks are separated by semicolons, case is ignored,
// "?" takes exactly one character and "*" takes any number, including zero. An empty list matches
// nothing, not even an empty name.
TEST(FileMasks, Table) {
  struct mask_case {
    const char* masks;
    const char* name;
    int result;
  };
  const mask_case cases[] = {
      {"*.txt;*.dev", "CASE.DEV", 0},
      {"a*b", "aXbXb", 0},
      {"a?c", "ac", -1},
      {"a?c", "aBc", 0},
      {"", "x", -1},
      {"", "", -1},
      {"*", "", 0},
      {"**.d*", "x.dev", 0},
      {"*.txt", "a.txt.bak", -1},  // the mask must cover the whole name
      {"*.txt", "a.txtX", -1},
      {"x*;y*", "Yes", 0},
      {"a*b*c", "aXbYbZc", 0},
      {"a*b*c", "aXbYbZ", -1},
      {"tx??_*.upd", "tx01_123.UPD", 0},
  };
  for (const mask_case& c : cases)
    EXPECT_EQ(Match_file_masks(c.masks, c.name), c.result) << c.masks << " / " << c.name;
}

}  // namespace
