// Terminal bytes into keys: characters, Enter in its forms, Backspace, the
// cursor keys of both sequence forms, a lone Esc, sequences we do not use.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace {

// The keys of a byte string, as "c:x" for characters and "k:N" for key codes;
// "timeout" ends a pending sequence as a pause in the input would.
std::vector<std::string> Keys(const std::string& bytes, bool timeout = false) {
  key_decoder d;
  std::vector<std::string> got;
  key_event ev[2];
  auto add = [&](int n) {
    for (int i = 0; i < n; i++)
      got.push_back(ev[i].msg == HM_CHAR ? "c:" + std::string(1, static_cast<char>(ev[i].code))
                                         : "k:" + std::to_string(ev[i].code));
  };
  for (unsigned char b : bytes) add(Key_decode(&d, b, ev));
  if (timeout) add(Key_decode_timeout(&d, ev));
  return got;
}

std::string K(uint32_t code) { return "k:" + std::to_string(code); }

TEST(KeyDecoder, BytesIntoKeys) {
  struct key_case {
    const char* what;
    std::string bytes;
    bool timeout;
    std::vector<std::string> keys;
  };
  const key_case cases[] = {
      {"characters", "aZ 1", false, {"c:a", "c:Z", "c: ", "c:1"}},
      {"Enter as CR, LF and CR LF",
       "\r\n\n\r",
       false,
       {K(KEY_RETURN), K(KEY_RETURN), K(KEY_RETURN)}},
      {"Backspace both ways, Tab",
       std::string("\x7f\x08\t"),
       false,
       {K(KEY_BACK), K(KEY_BACK), K(KEY_TAB)}},
      {"cursor keys, CSI",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       false,
       {K(KEY_UP), K(KEY_DOWN), K(KEY_RIGHT), K(KEY_LEFT)}},
      {"cursor keys, SS3", "\x1bOA\x1bOB", false, {K(KEY_UP), K(KEY_DOWN)}},
      {"Delete", "\x1b[3~", false, {K(KEY_DELETE)}},
      {"lone Esc after a pause", "\x1b", true, {K(KEY_ESCAPE)}},
      {"Esc then a character", "\x1bx", false, {K(KEY_ESCAPE), "c:x"}},
      {"Esc Esc [A", "\x1b\x1b[A", false, {K(KEY_ESCAPE), K(KEY_UP)}},
      {"modified cursor keys are cursor keys; unused sequences vanish",
       "\x1b[1;5C\x1b[200~q",
       false,
       {K(KEY_RIGHT), "c:q"}},
      {"a broken sequence is dropped", "\x1b[12\x01z", false, {"c:z"}},
      {"an unfinished sequence at a pause", "\x1b[1", true, {}},
      {"Ctrl-D is a character", "\x04", false, {"c:\x04"}},
  };
  for (const key_case& c : cases) EXPECT_EQ(Keys(c.bytes, c.timeout), c.keys) << c.what;
  // Parameters beyond what a sequence can hold end it; what follows types.
  std::vector<std::string> got = Keys("\x1b[" + std::string(40, '1') + "Ay");
  ASSERT_GE(got.size(), 2u);
  EXPECT_LT(got.size(), 40u);
  EXPECT_EQ(got.back(), "c:y");
}

TEST(Terminal, OnlyATerminalAttaches) {
  EXPECT_FALSE(Terminal_attach(-1, 1));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(Terminal_attach(fds[0], 1));
  EXPECT_FALSE(Terminal_attached());
  close(fds[0]);
  close(fds[1]);
}

// Keys typed before the console takes the terminal stay in its input: the
// switch to raw mode does not flush. The terminal must be the controlling one
// of the process group, so a child in a session of its own takes a new one.
TEST(Terminal, TypedAheadInputIsKept) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setsid() < 0) _exit(10);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(11);
    const int slave = open(ptsname(master), O_RDWR);  // becomes the controlling terminal
    if (slave < 0) _exit(12);
    if (write(master, "GET 1002\n", 9) != 9) _exit(13);
    pollfd p{slave, POLLIN, 0};
    if (poll(&p, 1, 60000) != 1) _exit(14);  // the line has reached the terminal
    if (!Terminal_attach(slave, 1)) _exit(15);
    p.revents = 0;
    const bool kept = poll(&p, 1, 0) == 1;
    char buf[16] = {};
    const bool whole =
        kept && read(slave, buf, sizeof buf) == 9 && std::string(buf) == "GET 1002\n";
    Terminal_detach();
    _exit(whole ? 0 : 16);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // 16: the typed line was flushed
}

}  // namespace
