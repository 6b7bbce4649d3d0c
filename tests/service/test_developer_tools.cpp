// Which developer tools the console offers: HELP names the screen and phrase
// writers and the firmware image converters in its order.
#include <string>

#include "tests/service/console_test_env.h"

namespace {

using Developer_tools = Console_test;

TEST_F(Developer_tools, HelpListsTheWritersAndConverters) {
  const std::string help = Run("HELP");
  EXPECT_NE(help.find("\nSAVESCREEN  [nn-nnnn | ALL]  [.ext]  [\"gen_by\"]\n"), std::string::npos);
  EXPECT_NE(
      help.find("\nREWRITEPHRASESNEW  (rewrite commentless phrases.new from memory phrases)\n"),
      std::string::npos);
  EXPECT_NE(
      help.find("\nSAVEPEG     [nn-nnnn | ALL]  [.ext]  [\"gen_by\"]\n"
                "            saves screen source code to ..\\mmi\\nn-nnnn.ext in PEG format\n"),
      std::string::npos);
  // The converters in the help's order, beside their neighbours.
  EXPECT_NE(help.find("\nCMDBUF     (display command buffer list)\n"
                      "CMOT        [filename]  (create Compressed Mot (.cmot) S-record file)\n"
                      "CSI         [filename]  (create Compressed Software Image (.csi) file)\n"
                      "DBMEM "),
            std::string::npos);
  EXPECT_NE(help.find("\nMON         level [ALL | param_list..]\n"
                      "MOT         [filename]  (create Motorola (.mot) S-record file)\n"),
            std::string::npos);
}

}  // namespace
