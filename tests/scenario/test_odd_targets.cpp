// Every command that writes a file, pointed at a name that is no regular
// file (a FIFO, a directory, a link to a FIFO), all made inside the test's
// folder: the command fails with one line, the run stops there, and the name
// is left as it was.
#include <sys/stat.h>

#include <string>

#include "qx_test_paths.h"
#include "winqx_run.h"

namespace {

class Odd_target_run : public Winqx_run {
 protected:
  std::string Winqx(const std::string& commands) const {
    return "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' '" + WINQX_PATH +
           "' --headless --db '" + dir + "/db' '" + commands + "' </dev/null 2>&1";
  }
};

TEST_F(Odd_target_run, WritersRefuseWhatIsNoRegularFile) {
  struct writer {
    const char* command;
    const char* target;  // the name the command writes
    const char* line;    // its one line of refusal
  };
  const writer writers[] = {
      {"PMEM T", "T", "Cannot open or create file: T (not a regular file)"},
      {"SCREEN DUMP T", "T.png", "SCREEN DUMP: T.png: not a regular file"},
      {"PVAL 1001-1002 T", "T", "Cannot open or create outfile: T (not a regular file)"},
      {"STRIPCOMMENTS src.txt T", "T", "Cannot create output file: T (not a regular file)"},
      {"INI w320 5", "TELVIO.INI", "ERROR: INI w320=5 not saved in the settings file"},
  };
  struct odd_target {
    const char* what;
    const char* make;  // shell text; @ stands for the name
    mode_t type;
  };
  const odd_target targets[] = {
      {"FIFO", "mkfifo @", S_IFIFO},
      {"directory", "mkdir @ && echo kept >@/inside", S_IFDIR},
      {"link to a FIFO", "mkfifo fifo && ln -s fifo @", S_IFLNK},
  };
  ASSERT_EQ(system(("mkdir '" + dir + "/db'").c_str()), 0);
  for (const writer& w : writers) {
    for (const odd_target& t : targets) {
      SCOPED_TRACE(std::string(w.command) + " on a " + t.what);
      std::string make = t.make;
      for (size_t at; (at = make.find('@')) != std::string::npos;) make.replace(at, 1, w.target);
      ASSERT_EQ(system(("cd '" + dir + "' && rm -rf '" + w.target +
                        "' fifo TELVIO.INI.lock && echo 'a; b' >src.txt && " + make)
                           .c_str()),
                0);
      int code = -1;
      const std::string out = Shell_output(Winqx(std::string(w.command) + "; GETTIME"), &code);
      EXPECT_EQ(code, 1) << out;
      size_t lines = 0;
      for (size_t at = 0; (at = out.find(w.line, at)) != std::string::npos; at++) lines++;
      EXPECT_EQ(lines, 1u) << out;
      EXPECT_EQ(out.find("Time"), std::string::npos) << out;  // the run stopped at the failure
      const std::string path = dir + "/" + w.target;
      struct stat st;
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, t.type);
      if (t.type == S_IFDIR) {
        EXPECT_EQ(Read_file(path + "/inside"), "kept\n");
      }
      // Nothing made beside it: no temporary, no lock, no half of a dump.
      // (Start-up writes the window geometry into the settings file, which
      // leaves that file's lock beside it when it is a regular file.)
      int listed = -1;
      const std::string names = Shell_output("cd '" + dir + "' && ls -A", &listed);
      const std::string lock = std::string(w.target) + ".lock";
      for (const std::string& made : {std::string(".T"), lock, std::string(".tmp"),
                                      std::string("T.txt"), std::string(".TELVIO")})
        EXPECT_EQ(names.find(made), std::string::npos) << names;
    }
  }
}

}  // namespace
