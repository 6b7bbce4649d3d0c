// The PC link's file commands against the unit's own files, black-box on the
// real clock: a unit whose battery image was damaged keeps it aside in the
// database directory, and a PC logged in at level 6 asks for every name that
// directory then holds. The device files have a folder of their own, so none
// of those names reaches a file there, and another name of the set-aside
// image placed in the device folder is known for what it is.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/scenario/link_run.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes Text(const std::string& t) { return bytes(t.begin(), t.end()); }

// The lines of the 863 answers pcfront received.
std::string Answers(const std::string& out) {
  std::string lines;
  for (size_t at = out.find("<- fc=863 "); at != std::string::npos;
       at = out.find("<- fc=863 ", at + 1))
    lines += out.substr(at, out.find('\n', at) + 1 - at);
  return lines;
}

// A file command step: {step, error, length big-endian, the name and its NUL}.
std::string Step(int step, const std::string& name) {
  bytes d(name.begin(), name.end());
  if (!name.empty()) d.push_back(0);
  bytes b = {uint8_t(step), 0, uint8_t(d.size() >> 8), uint8_t(d.size())};
  b.insert(b.end(), d.begin(), d.end());
  return Hex(b);
}

// The names of a listing's data (hex), each ended by its NUL.
std::set<std::string> Listed(const std::string& hex) {
  std::set<std::string> names;
  std::string name;
  for (size_t k = 0; k + 1 < hex.size(); k += 2) {
    const char c = static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
    if (c) name += c;
    else names.insert(name), name.clear();
  }
  return names;
}

constexpr int FREAD_START = 9, FDIR_START = 14;

std::set<std::string> Names_in(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

class LinkFilesRun : public Link_run {
 protected:
  void TearDown() override {
    Stop_unit();
    Link_run::TearDown();
  }
  // Level code 7 (level 6, the lowest that logs in) has code 2468 for
  // account 5; level code 1 (level 0) code 13579 for account 1.
  static std::string Level6_account() {
    return "PUT 4814 1 = 13579; PUT 4827 1 1 = 1; PUT 4814 7 = 2468; PUT 4827 7 1 = 5; "
           "PUT 4828 1 = 7";
  }
};

TEST_F(LinkFilesRun, ALevel6PcReachesNoFileOfTheDatabaseDirectory) {
  int code = -1;
  Run(Level6_account() + "; LOGOFF", &code);
  ASSERT_EQ(code, 0);
  {
    // Bytes changed in the middle of the sealed battery image.
    std::fstream f(dir + "/WINQX.BBM", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(1 << 19);
    f.write("\xDE\xAD\xBE\xEF\xDE\xAD\xBE\xEF", 8);
  }
  // The damaged image comes back with a new battery, without the accounts.
  Start_unit(Level6_account());
  ASSERT_TRUE(Wait_for(dir + "/unit.out", "renamed to", 10000)) << Read_file(dir + "/unit.out");
  struct stat st;
  ASSERT_EQ(stat((dir + "/WINQX.BBM.bad").c_str(), &st), 0);
  ASSERT_EQ(st.st_size, 1048592);
  // The unit made its device folder (made here too, so that a unit without
  // one is tried the same way).
  EXPECT_TRUE(S_ISDIR(stat((dir + "/devices").c_str(), &st) == 0 ? st.st_mode : 0));
  mkdir((dir + "/devices").c_str(), 0700);
  std::ofstream(dir + "/devices/plain.txt") << "plain";
  ASSERT_EQ(link((dir + "/WINQX.BBM.bad").c_str(), (dir + "/devices/aside.bin").c_str()), 0);

  const std::set<std::string> names = Names_in(dir);
  std::string script = "wait 2; connect; login 2468 5; read 4828 2; send 862 1 0 " +
                       Step(FDIR_START, "") + "; expect 863 5; ";
  script += "send 862 1 0 " + Step(FREAD_START, "aside.bin") + "; expect 863 5; ";
  script += "send 862 1 0 " + Step(FREAD_START, "plain.txt") + "; expect 863 5; ";
  // Each name as it is and with a folder in front (a name of the folder
  // above is answered as no file, without data; a name with a folder is
  // refused with its rule).
  for (const std::string& n : names) {
    script += "send 862 1 0 " + Step(FREAD_START, n) + "; wait 0.2; ";
    script += "send 862 1 0 " + Step(FREAD_START, "../" + n) + "; wait 0.2; ";
  }
  script += "wait 2; quit";
  const std::string out = Front("--node 100 --hex", script);
  const std::string unit = Unit_log();

  // Logged in at level 6.
  EXPECT_NE(out.find("4828 = 6"), std::string::npos) << out;
  const std::string answers = Answers(out);
  // The listing holds the device folder's names only.
  const size_t listing = answers.find("hex=11");
  ASSERT_NE(listing, std::string::npos) << out;
  const std::set<std::string> listed =
      Listed(answers.substr(listing + 12, answers.find('\n', listing) - listing - 12));
  EXPECT_EQ(listed, (std::set<std::string>{".", "..", "plain.txt", "aside.bin"})) << answers;
  // One block of data answered in all: the plain device file's.
  EXPECT_EQ(Count(answers, "hex=0B"), 0) << answers;
  EXPECT_EQ(Count(answers, "hex=0C00"), 1) << answers;
  EXPECT_NE(answers.find("hex=0C000009"), std::string::npos) << answers;
  // The names with a folder (and "..") are refused with their rule, "." as
  // no plain file, the other name of the set-aside image as the unit's own:
  // each answered with its final step, error 12 and the rule.
  EXPECT_EQ(Count(unit, "refused: not a plain name of the device-file directory"),
            static_cast<int>(names.size()) + 1)
      << unit;
  EXPECT_EQ(Count(answers, "hex=0C0C"), static_cast<int>(names.size()) + 3) << answers;
  EXPECT_EQ(Count(unit, "refused: one of the unit's own files"), 1) << unit;
  EXPECT_NE(answers.find(Hex(Text("refused: one of the unit's own files"))), std::string::npos)
      << answers;
}

}  // namespace
