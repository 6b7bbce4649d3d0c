// Terminal bytes into keys: characters, Enter in its forms, Backspace, the
// cursor keys of both sequence forms, a lone Esc, sequences we do not use.
#include <gtest/gtest.h>

#include <unistd.h>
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

}  // namespace
