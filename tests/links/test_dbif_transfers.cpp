// The unit's block flows besides the upload: the transfer of local
// parameters to a remote window (its selection, its blocks and their
// acknowledgements, its refusals), the staged download (request, blocks,
// the staging file, its limits and its end) and the parameter file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "Database/engine/sram.h"
#include "Database/image/db_stream.h"
#include "flash/flash_files.h"
#include "links/dbif_local.h"
#include "links/dbif_params.h"
#include "links/dbif_staging.h"
#include "tests/links/dbif_env.h"
#include "tests/test_dir.h"

namespace {

using bytes = std::vector<uint8_t>;
// Node 101 lies in the range 100..109 that the unit accepts for PCs. Replies to its task 200
// therefore carry the receiver address 101 * 256 + 200 = 26056.
constexpr int PC = 101;

// Words as a remote window sends them (big-endian on the wire).
bytes Wire_words(std::initializer_list<uint16_t> words) {
  bytes b;
  for (uint16_t w : words) {
    b.push_back(static_cast<uint8_t>(w >> 8));
    b.push_back(static_cast<uint8_t>(w));
  }
  return b;
}

// What the filter takes: transferable, and local or statistics.
bool Transferable_local(const parm_def& d) {
  return (d.flags_b & FB_LOADABLE) && (d.flags_a & (FA_LOCAL | FA_INDEPENDENT));
}

// Gives each test a fresh directory and points both the staging file and the parameter file into
// it, so files left by one test cannot decide the result of another.
class Transfers : public DbifEnv {
 protected:
  void SetUp() override {
    DbifEnv::SetUp();
    dir_ = Make_test_dir("qx_transfers_");
    // The trailing slash is part of the path: the two formats below append their file names
    // directly to szDbPath.
    snprintf(szDbPath, sizeof szDbPath, "%s/", dir_.c_str());
    snprintf(flash_files_state.staged_fname, sizeof flash_files_state.staged_fname, "%slatest.lqx",
             szDbPath);
    snprintf(flash_files_state.params_fname, sizeof flash_files_state.params_fname, "%sparams.pqx",
             szDbPath);
  }
  void TearDown() override {
    Remove_test_dir(dir_);
    DbifEnv::TearDown();
  }
  // Runs the selection alone, without routing a message or starting a transfer. The sender's node
  // matters, because it decides the byte order in which the words are read. The body is copied
  // without a length check, so it must fit a message body.
  static std::vector<uint16_t> Selection(const bytes& body, int node = PC) {
    msg_buf m{};
    m.sndr = static_cast<uint16_t>(node * 256 + 200);
    m.len = static_cast<uint16_t>(body.size());
    memcpy(m.body, body.data(), body.size());
    static uint16_t list[PNUM_LIST_MAX + 1];
    const int n = Build_pnum_list(&m, true, list);
    // The numbers start at list[1] and n counts them without element 0. They are copied out
    // because the next call reuses the static array.
    return std::vector<uint16_t>(list + 1, list + 1 + n);
  }
  // The message length bounds the search for the terminator, so a text that fills its body without
  // a NUL is not read past its end.
  static std::string Text(const msg_buf& m) {
    return std::string(reinterpret_cast<const char*>(m.body),
                       strnlen(reinterpret_cast<const char*>(m.body), m.len));
  }
  std::string dir_;
};

TEST_F(Transfers, ASelectionTakesTheTransferableLocalParametersOfItsWordsAndRanges) {
  std::vector<uint16_t> expected;
  // The expected list is built from the parameter table itself, so it follows changes to the
  // table. The vectors are compared in order as well: the selection must yield its numbers in the
  // order of the table.
  for (int32_t p = 0; p < parm_count; ++p)
    if (parm_defs[p].pnum >= 4900 && parm_defs[p].pnum <= 4999 && Transferable_local(parm_defs[p]))
      expected.push_back(parm_defs[p].pnum);
  ASSERT_FALSE(expected.empty());
  // A 99 between two numbers joins them into a range, so these three words ask for 4900 to 4999,
  // both ends included.
  EXPECT_EQ(Selection(Wire_words({4900, 99, 4999})), expected);
  // Bounds that are not parameters reach the nearest ones inside.
  EXPECT_EQ(Selection(Wire_words({4899, 99, 4999})), expected);

  // A 99 without a number on both sides forms no range. In the last row the three bytes 0x13,
  // 0x77, 0x13 give one word, 0x1377 = 4983, and the odd byte is dropped.
  struct row {
    const char* what;
    bytes body;
    std::vector<uint16_t> out;
  } rows[] = {
      {"a leading 99 is skipped", Wire_words({99, 4983}), {4983}},
      {"a trailing 99 is skipped", Wire_words({4983, 99}), {4983}},
      {"99 next to 99", Wire_words({4983, 99, 99, 4999}), {4983}},
      {"an empty range", Wire_words({4999, 99, 4900}), {}},
      {"not transferable and local", Wire_words({1002}), {}},
      {"not a parameter", Wire_words({1020}), {}},
      {"half a word is not read", {0x13, 0x77, 0x13}, {4983}},
  };
  for (const row& r : rows) EXPECT_EQ(Selection(r.body), r.out) << r.what;
  // From this program itself the words are in host order.
  bytes own(2);
  const uint16_t w = 4983;
  memcpy(own.data(), &w, 2);
  EXPECT_EQ(Selection(own, this_unit_addr), std::vector<uint16_t>{4983});
}

// Follows one transfer from request to last acknowledgement, with a competing request in the
// middle that must not disturb it.
TEST_F(Transfers, LocalParametersTravelInAcknowledgedBlocks) {
  Connected(PC);
  From(PC, LOCAL_TO_JX, CMD_WRITE_NOREPLY, Wire_words({4900, 99, 4999}), 5);
  ASSERT_TRUE(Dbif_busy());
  std::vector<msg_buf> blocks = Sent(FC_LOCAL_BLOCK);
  ASSERT_EQ(blocks.size(), 1u);
  // Byte 1 of the first block carries the number of the last one, which tells the receiver, and
  // the loop below, how many acknowledgements are due.
  const int final_block = blocks[0].body[1];
  EXPECT_EQ(blocks[0].trans, 1);
  EXPECT_EQ(blocks[0].subaddr, 200);
  // The block's trans field holds the block number, so the request's own number, 5 here, comes
  // back in the four flag bits 2 to 5.
  EXPECT_EQ((blocks[0].flags >> 2) & 15, 5);
  // A second request while this one runs is refused with an error block.
  runs().clear();
  From(PC, LOCAL_TO_JX, CMD_WRITE_NOREPLY, Wire_words({4983}), 6);
  blocks = Sent(FC_LOCAL_BLOCK);
  ASSERT_EQ(blocks.size(), 1u);
  // The number 254 marks an error block, whose body is a text instead of parameters.
  EXPECT_EQ(blocks[0].trans, 254);
  EXPECT_EQ(Text(blocks[0]), "Error: Another JX is uploading");
  // Starting again at block 1 shows that the refusal left the running transfer where it was. The
  // repeated last acknowledgement arrives when the transfer is already over and must not start
  // anything.
  for (int b = 1; b <= final_block; ++b) {
    From(PC, DB_LOCAL_TO_JX, CMD_WRITE_NOREPLY, {uint8_t(b)});
    From(PC, DB_LOCAL_TO_JX, CMD_WRITE_NOREPLY, {uint8_t(b)});  // repeated: ignored
  }
  EXPECT_FALSE(Dbif_busy());
}

TEST_F(Transfers, ARequestWithoutParametersOrAnUnexpectedAcknowledgementEndsInAnErrorBlock) {
  Connected(PC);
  // Parameter 1002 exists but does not pass the filter, so the list ends up empty and the request
  // is refused before the unit becomes busy.
  From(PC, LOCAL_TO_JX, CMD_WRITE_NOREPLY, Wire_words({1002}));
  std::vector<msg_buf> blocks = Sent(FC_LOCAL_BLOCK);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(Text(blocks[0]), "Error: No valid parameters in LOCAL_TO_JX request list");
  EXPECT_FALSE(Dbif_busy());

  From(PC, LOCAL_TO_JX, CMD_WRITE_NOREPLY, Wire_words({4900, 99, 4999}));
  // Drops block 1 of the new transfer from the record, so that only the reaction to the wrong
  // acknowledgement is counted.
  runs().clear();
  From(PC, DB_LOCAL_TO_JX, CMD_WRITE_NOREPLY, {7});
  blocks = Sent(FC_LOCAL_BLOCK);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].trans, 254);
  EXPECT_EQ(Text(blocks[0]), "Error: Unexpected DB_LOCAL_TO_JX block: 7 (s.b. 1)");
  // The error block is acknowledged under its own number, 254, and after that the unit must be
  // free for the next transfer.
  From(PC, DB_LOCAL_TO_JX, CMD_WRITE_NOREPLY, {254});
  EXPECT_FALSE(Dbif_busy());
}

// Adds a connected PC at level 0 and the helpers that play its side of a staged download: a
// request, then numbered blocks until one is shorter than 528 bytes.
class Staging : public Transfers {
 protected:
  void SetUp() override {
    Transfers::SetUp();
    Connected(PC);
    // Index 2 is the connection entry of the first slot. Level 0 is needed for staging; a
    // logged-out connection has level 7.
    Db_putval(0, syst_auth_level, 2);  // the supervisor
  }
  // The block number travels in the 8-bit trans field, so numbers above 255 would wrap.
  static void Block(int t, size_t len, uint8_t fill = 0x5A) {
    From(PC, DB_LOAD_TO_QX_DATA, CMD_WRITE_NOREPLY, bytes(len, fill), static_cast<uint8_t>(t));
  }
  static void Block(int t, const bytes& b) {
    From(PC, DB_LOAD_TO_QX_DATA, CMD_WRITE_NOREPLY, b, static_cast<uint8_t>(t));
  }
  // The database as a PC stages it: a backup-set stream.
  static bytes Stream() {
    static db_stream s;
    EXPECT_EQ(Db_prepare_to_save(&s, 528, SAVE_BACKUP, nullptr), DB_AOK);
    bytes out;
    int r;
    do {
      r = Db_save(&s);
      // Only the block that ends the stream is cut to end_position; the blocks before it count
      // with their full 528 bytes.
      const int n = r == STREAM_END ? s.end_position : 528;
      out.insert(out.end(), Db_stream_block(&s), Db_stream_block(&s) + n);
    } while (r == STREAM_BLOCK);
    return out;
  }
  // Stages a stream in 528-byte blocks, the last one shorter.
  static void Stage(const bytes& stream) {
    From(PC, FC_DB_LOAD_REQUEST, CMD_WRITE, bytes(40, 0));
    for (size_t at = 0, t = 1;; at += 528, ++t) {
      const size_t n = std::min<size_t>(528, stream.size() - at);
      Block(static_cast<int>(t), bytes(stream.begin() + static_cast<long>(at),
                                       stream.begin() + static_cast<long>(at + n)));
      // A short block is what ends a staging. A stream of exactly 1056 bytes would therefore go
      // out as two full blocks and an empty third one.
      if (n < 528) break;
    }
  }
};

TEST_F(Staging, ARequestIsAnsweredWithItsBodyAndTheBlocksBecomeTheStagingFile) {
  bytes req(40, 0);
  memcpy(req.data(), "NEWDB", 5);
  // The description starts at byte 9 of the request. It is the part that heads the staging file,
  // as 10 characters and a NUL, hence the 11 bytes checked below.
  memcpy(req.data() + 9, "Test store", 10);
  From(PC, FC_DB_LOAD_REQUEST, CMD_WRITE, req);
  ASSERT_EQ(Sent(FC_DB_LOAD_REPLY).size(), 1u);
  EXPECT_EQ(Body(Sent(FC_DB_LOAD_REPLY)[0]), req);
  const bytes stream = Stream();
  ASSERT_GT(stream.size(), 528u);
  const bytes first(stream.begin(), stream.begin() + 528);
  Block(1, first);
  // The repeat is filled with 9s instead of the first block's data, so storing it by mistake would
  // show in the comparison of the file.
  Block(1, 528, 9);  // a repeat: only logged
  EXPECT_NE(Log_capture_take().find("Ignore retry:block ( 1); len=528"), std::string::npos);
  for (size_t at = 528, t = 2;; at += 528, ++t) {
    const size_t n = std::min<size_t>(528, stream.size() - at);
    Block(static_cast<int>(t), bytes(stream.begin() + static_cast<long>(at),
                                     stream.begin() + static_cast<long>(at + n)));
    if (n < 528) break;
  }
  ASSERT_EQ(Sent(FC_STAGING_DONE).size(), 1u);
  const std::string file = Read_file(flash_files_state.staged_fname);
  ASSERT_EQ(file.size(), 11u + stream.size());
  EXPECT_EQ(file.substr(0, 11), std::string("Test store") + '\0');
  EXPECT_EQ(file.substr(11), std::string(stream.begin(), stream.end()));
}

// A stream cut short, one with a byte flipped, or bytes that are no stream:
// refused when the last block arrives with one line, the bytes kept aside as
// latest.lqx.bad, no staging file, and nothing for the end to restart into.
TEST_F(Staging, AStreamThatWillNotLoadIsRefusedAtItsLastBlockAndKeptAside) {
  const bytes good = Stream();
  bytes flipped = good;
  // Inverts all bits of every byte and keeps the length, so the refusal cannot come from a missing
  // end.
  for (uint8_t& b : flipped) b ^= 0xFF;
  bytes random(good.size());
  // A fixed seed makes the bytes the same on every run. The unsigned arithmetic wraps at 32 bits,
  // and bits 16 to 23 of each step are taken.
  uint32_t x = 12345;
  for (uint8_t& b : random) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  const struct {
    const char* what;
    bytes stream;
  } cases[] = {{"cut", bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
               {"flipped", flipped},
               {"random", random}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runs().clear();
    Log_capture_take();
    // Without this, a staging file left by an earlier case could be mistaken for one written by
    // this case.
    std::remove(flash_files_state.staged_fname);
    Stage(c.stream);
    EXPECT_TRUE(Sent(FC_STAGING_DONE).empty());
    const std::vector<msg_buf> errors = Sent(FC_STAGING_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the error number open.
    EXPECT_EQ(Text(errors[0]).rfind("Error: Velkor STAGING stream will not load (err=", 0), 0u)
        << Text(errors[0]);
    EXPECT_NE(Text(errors[0]).find("; kept as latest.lqx.bad"), std::string::npos);
    const std::string log = Log_capture_take();
    const size_t line = log.find("Error: Velkor STAGING stream will not load");
    EXPECT_NE(line, std::string::npos) << log;
    EXPECT_EQ(log.find("Error", line + 1), std::string::npos) << log;  // one line
    EXPECT_EQ(Read_file(flash_files_state.staged_fname), "");
    // The request's empty description, then the stream.
    EXPECT_TRUE(Read_file(std::string(flash_files_state.staged_fname) + ".bad") ==
                std::string(1, '\0') + std::string(c.stream.begin(), c.stream.end()));
    runs().clear();
    // The refused stream must not count as a completed staging: the end request gets an error and
    // no reset notice goes out.
    From(PC, FC_STAGING_END, CMD_WRITE_NOREPLY, {});
    EXPECT_EQ(Sent(FC_STAGING_ERROR).size(), 1u);
    EXPECT_TRUE(Sent(FC_RESET_NOTICE).empty());
  }
}

TEST_F(Staging, TheBufferHoldsTwoHundredFiftyBlocksAndOtherSkipsAreErrors) {
  From(PC, FC_DB_LOAD_REQUEST, CMD_WRITE, bytes(40, 0));
  // None of the 250 blocks is short, so the staging stays open and the next block meets a full
  // buffer of 250 * 528 = 132000 bytes.
  for (int t = 1; t <= 250; ++t) Block(t, 528);
  Block(251, 528);
  std::vector<msg_buf> errors = Sent(FC_STAGING_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(Text(errors[0]), "Error: Velkor STAGING buffer full during block 251");
  EXPECT_EQ(errors[0].rcvr, PC * 256 + 200);
  EXPECT_EQ(dbif_state.dbif_stage_count, 0);

  runs().clear();
  // The error set the count back to 0, so block 1 is taken again without a new request, and block
  // 3 then skips block 2.
  Block(1, 528);
  Block(3, 528);
  errors = Sent(FC_STAGING_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(Text(errors[0]), "Error: Velkor received STAGING block 3, expecting block 2");
}

TEST_F(Staging, OnlyALevelZeroConnectionThatCompletedAStagingEndsIt) {
  // The connection has level 0 here, so the refusal comes from the missing staging alone.
  From(PC, FC_STAGING_END, CMD_WRITE_NOREPLY, {});
  std::vector<msg_buf> errors = Sent(FC_STAGING_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(Text(errors[0]), "Error: no completed STAGING from this connection");
  EXPECT_TRUE(Sent(FC_RESET_NOTICE).empty());

  // A logged-out connection stages nothing.
  Db_putval(7, syst_auth_level, 2);
  runs().clear();
  From(PC, FC_DB_LOAD_REQUEST, CMD_WRITE, bytes(40, 0));
  // Ten bytes would be a short, and so final, block; the missing completion notice shows that it
  // was not taken.
  Block(1, 10);
  EXPECT_TRUE(Sent(FC_DB_LOAD_REPLY).empty());
  EXPECT_TRUE(Sent(FC_STAGING_DONE).empty());
}

TEST_F(Transfers, TheParameterFileRoundTripsAndADamagedOneChangesNothing) {
  // Calls the two file functions directly. They answer in the message they are given, so the
  // result code and the text are read back from it. The sender is this unit, so the list's words
  // are in host order.
  auto request = [](func_code fc, const bytes& body) {
    msg_buf m{};
    m.fc = fc;
    m.sndr = m.rcvr = static_cast<uint16_t>(this_unit_addr * 256 + 201);
    m.len = static_cast<uint16_t>(body.size());
    memcpy(m.body, body.data(), body.size());
    if (fc == DB_SAVE_PARAMS) Save_params_file(&m);
    else Load_params_file(&m);
    return std::make_pair(int(m.cmdret), std::string(reinterpret_cast<char*>(m.body)));
  };
  bytes list(2);
  const uint16_t w = refr_num_of_sctn_groups;
  memcpy(list.data(), &w, 2);
  Db_putval(3, refr_num_of_sctn_groups);
  EXPECT_EQ(request(DB_SAVE_PARAMS, list),
            std::make_pair(0, std::string("params.pqx saved; blocks=1\n")));
  EXPECT_NE(Log_capture_take().find("Saving 1 parameter(s) to params.pqx (1002..1002):\n.\n"),
            std::string::npos);
  // Moves the value away from the saved 3, so that finding 3 again proves the load.
  Db_putval(1, refr_num_of_sctn_groups);
  EXPECT_EQ(request(DB_LOAD_PARAMS, {}),
            std::make_pair(0, std::string("params.pqx loaded; blocks=1\n")));
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);

  // A cut file: checked first, nothing loaded.
  const std::string whole = Read_file(flash_files_state.params_fname);
  // Keeps the file's leading text, its NUL and the seven bytes after it, which leaves the data
  // incomplete.
  Write_file(flash_files_state.params_fname, whole.substr(0, whole.find('\0') + 8));
  // The value 1 differs from the 3 in the file, so even a partial load would be noticed.
  Db_putval(1, refr_num_of_sctn_groups);
  EXPECT_EQ(request(DB_LOAD_PARAMS, {}),
            std::make_pair(16, std::string("Error 16 attempting DB_LOAD_PARAMS")));
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 1);
  EXPECT_EQ(
      request(DB_SAVE_PARAMS, {}),
      std::make_pair(2, std::string("Error: No valid parameters in DB_SAVE_PARAMS request list")));
}

}  // namespace
