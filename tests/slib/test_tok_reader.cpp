// The text tokenizer: logical lines, comments, quotes, continuation lines,
// refills of the read buffer, over-long lines, files and separator sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/log.h"
#include "slib/tok_reader.h"

namespace {

struct line_tokens {
  int phys;
  std::vector<std::string> tokens;
};

std::vector<line_tokens> Read_all(const std::string& text, bool comments, int handle = -1) {
  std::unique_ptr<tok_reader> r(new tok_reader);
  Tok_open(r.get(), handle, text.c_str());
  r->comments = comments;
  std::vector<line_tokens> out;
  int n;
  while ((n = Tok_next_line(r.get())) > 0) {
    line_tokens lt{n, {}};
    for (const char* t = Tok_next(r.get()); *t; t = Tok_next(r.get())) lt.tokens.push_back(t);
    out.push_back(lt);
  }
  return out;
}

TEST(TokReader, LinesTokensAndContinuation) {
  auto lines = Read_all("a \\\nb\r\n\nGET  1002\t1\n", false);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].phys, 2);
  EXPECT_EQ(lines[0].tokens, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(lines[1].tokens.empty());
  EXPECT_EQ(lines[2].tokens, (std::vector<std::string>{"GET", "1002", "1"}));
}

TEST(TokReader, CommentsAndQuotes) {
  auto lines = Read_all("x = '//' // note\n\"a b\" /* one\ntwo */ c\nlast/", true);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].tokens, (std::vector<std::string>{"x", "=", "'//'"}));
  EXPECT_EQ(lines[1].tokens, (std::vector<std::string>{"\"a b\"", "c"}));
  EXPECT_EQ(lines[1].phys, 2);
  EXPECT_EQ(lines[2].tokens, (std::vector<std::string>{"last/"}));
  // Without comment mode the slashes stay.
  EXPECT_EQ(Read_all("a // b", false)[0].tokens, (std::vector<std::string>{"a", "//", "b"}));
}

TEST(TokReader, CommentLineKeepsQuotedSlashes) {
  std::unique_ptr<tok_reader> r(new tok_reader);
  Tok_open(r.get(), -1, "x = '//' // note\nnext");
  r->comments = 1;
  ASSERT_EQ(Tok_next_line(r.get()), 1);
  EXPECT_STREQ(r->line, "x = '//' ");
  Tok_open(r.get(), -1, "a \\\nb");
  ASSERT_EQ(Tok_next_line(r.get()), 2);
  EXPECT_STREQ(r->line, "a b");
  EXPECT_EQ(r->line_number, 2);
  // A line comment continued by a backslash goes on the next line too.
  Tok_open(r.get(), -1, "a // c \\\nstill comment\nb /* x\n\n */ c\n\"q // \\\" //\" d");
  r->comments = 1;
  EXPECT_EQ(Tok_next_line(r.get()), 2);
  EXPECT_STREQ(r->line, "a ");
  EXPECT_EQ(Tok_next_line(r.get()), 3);
  EXPECT_STREQ(r->line, "b  c");
  EXPECT_EQ(Tok_next_line(r.get()), 1);
  EXPECT_STREQ(r->line, "\"q // \\\" //\" d");
  EXPECT_EQ(r->line_number, 6);
}

TEST(TokReader, BlockCommentAcrossRefills) {
  // "*" ends one 8096-byte buffer and "/" starts the next.
  std::string text = "a /*" + std::string(TOK_BUF_SIZE - 5, 'x') + "*/ b\n";
  ASSERT_EQ(text[TOK_BUF_SIZE - 1], '*');
  auto lines = Read_all(text, true);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].tokens, (std::vector<std::string>{"a", "b"}));
}

TEST(TokReader, LongCommentAndLongTextInMemory) {
  // A block comment longer than two buffers, lines counted inside it, and a
  // text in memory read in many refills.
  std::string text = "a /*";
  for (int i = 0; i < 3000; i++) text += "comment\n";
  text += "*/ b\n";
  for (int i = 0; i < 20000; i++) text += "line " + std::to_string(i) + "\n";
  auto lines = Read_all(text, true);
  ASSERT_EQ(lines.size(), 20001u);
  EXPECT_EQ(lines[0].phys, 3001);
  EXPECT_EQ(lines[0].tokens, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(lines[20000].tokens, (std::vector<std::string>{"line", "19999"}));
}

TEST(TokReader, MatchWordsAndCountLines) {
  std::unique_ptr<tok_reader> r(new tok_reader);
  Tok_open(r.get(), -1, "BEGIN DEVICE  x\nEND\ncont \\\nmore\nEND DEVICE\nEND DEVICE\n");
  strcpy(r->special, "|");
  ASSERT_EQ(Tok_next_line(r.get()), 1);
  Tok_next(r.get());
  // A mismatch (also of a prefix) keeps the position.
  EXPECT_FALSE(Tok_match_words(r.get(), "BEGIN DEV"));
  EXPECT_FALSE(Tok_match_words(r.get(), "BEGIN DEVICE y"));
  EXPECT_STREQ(r->token, "BEGIN");
  EXPECT_STREQ(Tok_rest_of_line(r.get()), "BEGIN DEVICE  x");
  EXPECT_TRUE(Tok_match_words(r.get(), "  BEGIN\tDEVICE "));
  EXPECT_STREQ(r->token, "x");
  EXPECT_TRUE(Tok_match_words(r.get(), ""));
  EXPECT_TRUE(Tok_match_words(r.get(), "x"));
  EXPECT_FALSE(Tok_match_words(r.get(), "z"));
  // "END" alone is not "END DEVICE"; the continued line counts twice.
  EXPECT_EQ(Tok_count_lines_until(r.get(), "END DEVICE"), 4);
  EXPECT_EQ(Tok_count_lines_until(r.get(), "END DEVICE"), 1);
  EXPECT_EQ(Tok_count_lines_until(r.get(), "END DEVICE"), 0);
  // A special character is a word of its own.
  Tok_open(r.get(), -1, "a|b");
  strcpy(r->special, "|");
  Tok_next_line(r.get());
  Tok_next(r.get());
  EXPECT_TRUE(Tok_match_words(r.get(), "a|b"));
}

TEST(TokReader, OverlongLineEndsTheInput) {
  Log_capture(true);
  Log_capture_take();
  auto lines = Read_all("ok\n" + std::string(TOK_LINE_MAX + 1, 'y') + "\nnever\n", false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Log_capture_take(), "ERROR: Input Line is too long\n");
  Log_capture(false);
  // Exactly the longest line is fine.
  EXPECT_EQ(Read_all(std::string(TOK_LINE_MAX, 'y'), false)[0].tokens[0].size(),
            static_cast<size_t>(TOK_LINE_MAX));
}

TEST(TokReader, FileModeAndSeparators) {
  char path[] = "/tmp/qx_tok_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string text = "INI w320=400\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  lseek(fd, 0, SEEK_SET);
  std::unique_ptr<tok_reader> r(new tok_reader);
  Tok_open(r.get(), fd, nullptr);
  ASSERT_EQ(Tok_next_line(r.get()), 1);
  EXPECT_STREQ(Tok_next(r.get()), "INI");
  EXPECT_STREQ(Tok_rest_of_line(r.get()), "INI w320=400");
  strcat(r->whitespace, "=");
  EXPECT_STREQ(Tok_next(r.get()), "w320");
  EXPECT_STREQ(Tok_next(r.get()), "400");
  EXPECT_STREQ(Tok_next(r.get()), "");
  EXPECT_EQ(Tok_next_line(r.get()), 0);
  close(fd);
  unlink(path);
  // A special character is a token by itself.
  Tok_open(r.get(), -1, "a|b");
  strcpy(r->special, "|");
  Tok_next_line(r.get());
  EXPECT_STREQ(Tok_next(r.get()), "a");
  EXPECT_STREQ(Tok_next(r.get()), "|");
  EXPECT_STREQ(Tok_next(r.get()), "b");
}

}  // namespace
