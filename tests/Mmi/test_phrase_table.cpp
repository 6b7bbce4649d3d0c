// The phrase table as the program installs it.
#include <gtest/gtest.h>

#include "Mmi/phrase_table.h"
#include "slib/phrase.h"

// Looks texts up directly and through Get_phrase, which falls back to a numbered placeholder when
// the reader has no text for the id.
TEST(Phrase_table, KnownTextsAndPlaceholders) {
  EXPECT_STREQ(Phrase_table_text(3799), "Database Load Error");
  EXPECT_STREQ(Phrase_table_text(3225), "Storing database block %d");
  EXPECT_STREQ(Phrase_table_text(4014), "File Name:");
  EXPECT_EQ(Phrase_table_text(3798), nullptr);
  EXPECT_EQ(Phrase_table_text(-1), nullptr);
  phrase_reader = Phrase_table_text;
  EXPECT_STREQ(Get_phrase(3810), "Invalid file");
  EXPECT_STREQ(Get_phrase(12), "phrase 12");
  // Without a reader even 3810 gets the placeholder.
  phrase_reader = nullptr;
  EXPECT_STREQ(Get_phrase(3810), "phrase 3810");
}
