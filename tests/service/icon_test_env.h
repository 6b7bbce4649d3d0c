// A console test run in a small tree of its own: the working directory
// tree/run beside the folders the converters read and write (Bmp, Mmi, win,
// makevelkor).
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Mmi/edit/screen_objects.h"
#include "tests/service/console_test_env.h"
#include "tests/test_dir.h"

class Icon_tree_test : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    Init_moi_names();
    root = dir + "/tree";
    for (const char* sub : {"run", "Bmp", "Mmi", "win", "makevelkor"})
      std::filesystem::create_directories(root + "/" + sub);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    ASSERT_EQ(chdir((root + "/run").c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    Console_test::TearDown();
  }
  // A file of the tree by its path from the working directory.
  std::string At(const std::string& rel) const { return root + "/run/" + rel; }
  std::string root;

 private:
  std::string cwd_;
};
