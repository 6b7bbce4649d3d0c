// The typed console seen from a terminal: winqx runs on a pseudo-terminal,
// the test types keys and reads what the screen receives.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "qx_test_paths.h"
#include "winqx_run.h"

namespace {

class Typed_console : public Winqx_run {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
    Winqx_run::TearDown();
  }
  // Starts winqx on a new pseudo-terminal with the commands of its command
  // line; in the background, it runs in a process group of its own that the
  // terminal does not have in its foreground (as "winqx ... &" in a shell).
  void Start(const std::string& commands, bool background = false,
             const std::vector<std::string>& options = {}) {
    pid_ = forkpty(&fd_, nullptr, nullptr, nullptr);
    ASSERT_GE(pid_, 0);
    if (pid_ != 0) return;
    setenv("WINQX_CONFIG", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (background) {
      pid_t job = fork();
      if (job > 0) {
        int status = 0;
        waitpid(job, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
      }
      setpgid(0, 0);
    }
    std::vector<const char*> argv = {"winqx", "--headless"};
    for (const std::string& o : options) argv.push_back(o.c_str());
    for (const char* a : {"--db", dir.c_str(), commands.c_str()}) argv.push_back(a);
    argv.push_back(nullptr);
    execv(WINQX_PATH, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  void Type(const std::string& keys) {
    ASSERT_EQ(write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Reads the screen until it has received `what` `times` times since the
  // start (or 120 s passed); whether it did.
  bool Wait_for(const std::string& what, int times = 1) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Count(what) < times && std::chrono::steady_clock::now() < end)
      if (!Drain(100)) break;  // the program ended
    return Count(what) >= times;
  }
  // Adds what the screen receives within ms; false once the program ended.
  bool Drain(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    screen.append(buf, static_cast<size_t>(n));
    return true;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (size_t p = 0; (p = screen.find(what, p)) != std::string::npos; p += what.size()) n++;
    return n;
  }
  // Waits for the program to end; its exit code, -1 when it did not end in 120 s.
  int Exit_code() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
      Drain(100);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }
  std::string screen;

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

TEST_F(Typed_console, UpAndEnterRunTheLastCommandAgainAndCtrlDEnds) {
  Start("VARS");
  ASSERT_TRUE(Wait_for("unit_type")) << screen;
  ASSERT_TRUE(Wait_for("\n>")) << screen;  // the prompt
  Type("GET 1002\r");
  ASSERT_TRUE(Wait_for("GETI(1002) = 0")) << screen;
  Type("\x1b[A");
  Type("\r");
  EXPECT_TRUE(Wait_for("GETI(1002) = 0", 2)) << screen;
  Type("\x04");
  EXPECT_EQ(Exit_code(), 0) << screen;
}

TEST_F(Typed_console, EditingKeysHistoryAndAFailedCommand) {
  Start("");
  ASSERT_TRUE(Wait_for("\n>")) << screen;
  // A failed command: the session goes on, it is not remembered, the run
  // fails in the end.
  Type("FOO\r");
  ASSERT_TRUE(Wait_for("Unknown command: FOO")) << screen;
  // Backspace takes back a character, Esc empties the line, control
  // characters type nothing.
  Type("PIDX 1002X\x7f\r");
  ASSERT_TRUE(Wait_for("Db_pidx(1002) = ")) << screen;
  Type("junk\x1b");
  Type("CM\x07");
  Type("DBUF\r");
  ASSERT_TRUE(Wait_for("  10:HELP")) << screen;
  size_t list = screen.rfind("Command Buffer");
  ASSERT_NE(list, std::string::npos);
  EXPECT_NE(screen.find("  01:PIDX 1002\r\n >02:CLS", list), std::string::npos) << screen;
  EXPECT_EQ(screen.find("FOO", list), std::string::npos) << screen;
  EXPECT_EQ(screen.find("junk", list), std::string::npos) << screen;
  EXPECT_EQ(screen.find('\x07'), std::string::npos) << screen;
  Type("LOGOFF\r");
  EXPECT_EQ(Exit_code(), 1) << screen;
}

TEST_F(Typed_console, InTheBackgroundOnlyTheCommandLineRuns) {
  // Taking the terminal from the background would have job control stop the
  // program; it runs its command line and ends as a script does.
  Start("VARS", true, {"--run-for", "1"});
  EXPECT_EQ(Exit_code(), 0) << screen;
  EXPECT_EQ(Count("this_QX_connport"), 1) << screen;
  EXPECT_EQ(Count("Type console commands"), 0) << screen;
}

TEST_F(Typed_console, CommandLineFailureEndsTheRunBeforeThePrompt) {
  Start("FOO");
  EXPECT_EQ(Exit_code(), 1) << screen;
  EXPECT_EQ(Count("Type console commands"), 0) << screen;
}

}  // namespace
