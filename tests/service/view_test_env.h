// Test environment of the browser's views and listings: the console's
// database with its memory map built, and the text cut into lines.
#pragma once
#include <string>
#include <vector>

#include "Database/image/db_image.h"
#include "tests/service/console_test_env.h"

class View_test : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    if (!dbparm.bNewDB) {
      ASSERT_GT(Db_check_image(), 0);
      Db_build_memory_map();
    }
  }
  // The lines of a text; the rest after the last line break comes last.
  static std::vector<std::string> Lines(const std::string& t) {
    std::vector<std::string> v;
    size_t at = 0;
    for (size_t nl; (nl = t.find('\n', at)) != std::string::npos; at = nl + 1)
      v.push_back(t.substr(at, nl - at));
    v.push_back(t.substr(at));
    return v;
  }
};
