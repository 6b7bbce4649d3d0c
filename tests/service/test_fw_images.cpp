// The firmware image converters: images built from S-records (header words,
// compressed blocks), checked when read, written back as S-records, and the
// CSI, MOT and CMOT commands on files of a scratch folder.
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui_dialog.h"
#include "service/cmd_fw_images.h"
#include "service/fw_image.h"
#include "service/srec.h"
#include "slib/files.h"
#include "tests/service/console_test_env.h"
#include "tests/service/srec_text.h"

namespace fs = std::filesystem;

namespace {

// Checks the firmware converters twice over: by direct calls (Build_image, Csi_to_mot,
// Csi_to_cmot, Uncompress_image) and by console commands whose input files a scripted dialog
// supplies. Program makes a known S-record text; Image_of or Convert sends it through the
// converters, and Be32, Sum, Inflate and Memory_of take the result apart without using the code
// that reads images. Failure cases put the text "old" in the output file first and expect it
// unchanged afterwards. The fault switches and the dialog script are shared by the tests, so the
// fixture resets them around each one.
std::string Slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void Spit(const std::string& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Reads one big-endian header word. There is no bounds check, so a test asserts the image's size
// before its first read. The casts come before the shifts because a byte of 0x80 or more shifted
// by 24 would overflow a signed int.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
// Overwrites four bytes in place, highest byte first, with shifts of 24, 16, 8 and 0: the value 20
// becomes 00 00 00 14. The vector must already reach at + 4.
void Put_be32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}
// A plain byte sum modulo 2^32. It does not depend on the order of the bytes, and raising one byte
// while lowering another leaves it unchanged; one of the refusal cases is built on that.
uint32_t Sum(const uint8_t* p, size_t n) {
  uint32_t s = 0;
  for (size_t k = 0; k < n; ++k) s += p[k];
  return s;
}

// zlib's own one-call inflate, to hold the converters' blocks to.
std::vector<uint8_t> Inflate(const uint8_t* p, size_t n, size_t max) {
  // max is the room offered, not the expected size. uncompress replaces len with the real length,
  // and the vector is then cut to it.
  std::vector<uint8_t> out(max);
  uLongf len = max;
  // A damaged stream and one that needs more than max bytes both give an empty vector, so a
  // comparison with the expected segment fails instead of passing on part of the data.
  if (uncompress(out.data(), &len, p, n) != Z_OK) return {};
  out.resize(len);
  return out;
}

// Every byte of S-record text by address (data records only).
std::map<uint32_t, uint8_t> Memory_of(const std::string& text) {
  std::map<uint32_t, uint8_t> m;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Program writes lines ending in CR LF, the converters in LF alone. getline removes only the
    // LF, so the CR has to go before the record is decoded.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    srec_record rec{};
    // Only S1, S2 and S3 carry memory. Headers, end records and blank lines are passed over
    // without being decoded.
    if (line.size() < 2 || line[0] != 'S' || line[1] < '1' || line[1] > '3') continue;
    EXPECT_EQ(Srec_decode_line(line.c_str(), static_cast<int>(line.size()), &rec), 0) << line;
    // Where two records cover the same address, the later one wins.
    for (int k = 0; k < rec.length; ++k) m[rec.address + k] = rec.data[k];
  }
  return m;
}

// The same memory, zero bytes left out (the writer leaves runs of them out).
std::map<uint32_t, uint8_t> Nonzero(std::map<uint32_t, uint8_t> m) {
  // The map is taken by value, so the caller's copy keeps its zeros. Both sides of a comparison
  // must pass through here: the 2000 zero bytes in Program's text may be present in one text and
  // absent from the other.
  std::erase_if(m, [](const auto& e) { return e.second == 0; });
  return m;
}

// The program of the tests: a text segment that does not compress, with a
// run of zero bytes inside it, and a data segment at 0x410000.
struct program {
  std::vector<uint8_t> text, data;
  std::string mot;
};
// Builds the text segment at 0x10000 and, if wanted, 3000 bytes of data at data_addr. Noise has to
// return the same bytes for the same arguments, since one test compares the image of one call with
// the data of another.
program Program(bool with_data = true, uint32_t data_addr = 0x410000) {
  program p;
  // Of the 16000 bytes, 14000 stay noise, which keeps the compressed block above the 10000 bytes
  // an App image needs to be read back.
  p.text = Noise(16000, 1);
  // The zero run covers offsets 5000 to 6999. The 9000 bytes of noise behind it keep the run
  // inside the segment, so a lost run would shift or shorten what follows.
  for (size_t k = 5000; k < 7000; ++k) p.text[k] = 0;
  p.data = with_data ? Noise(3000, 2) : std::vector<uint8_t>{};
  // The header record is written out by hand: count 06, address 0000, three data bytes, then the
  // checksum 1B, the complement of the sum E4. The S7 record at the end carries the load address,
  // 0x10000.
  p.mot = "S00600004844521B\r\n" + Mot_lines('3', 0x10000, p.text) +
          Mot_lines('3', data_addr, p.data) + Rec('7', 0x10000, {}) + "\r\n";
  return p;
}

class Fw_images : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    console_state.esc_abort = false;
    Ui_script_reset();
  }
  // Clears the write fault here as well as in the test, because a failed ASSERT leaves a test
  // early and would skip its own reset. The base class is torn down last.
  void TearDown() override {
    File_fault_writes(0, 0);
    Ui_script_reset();
    Console_test::TearDown();
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // The command on the chosen files: its session output after the
  // "Running" line.
  std::string Convert(const char* word, const std::vector<std::string>& names, bool ok = true) {
    // For CSI on d1.mot this makes the line DIALOG FILE "<dir>/d1.mot"; CSI, so the dialog's
    // answer is in place before the command asks for it. The quotes keep each path in one piece.
    std::string text = "DIALOG FILE";
    for (const std::string& n : names) text += " \"" + Path(n) + "\"";
    // ok goes straight to Run; the tests pass false where the command is expected to fail.
    const std::string out = Run(text + "; " + word, ok);
    const std::string running = std::string("Running ") + word + " Corvane...\n";
    // The check does not stop the test, and the substr below throws if the output is shorter than
    // the "Running" line.
    EXPECT_EQ(out.rfind(running, 0), 0u) << out;
    return out.substr(running.size());
  }
  // Each call overwrites in.mot, so a test must not use that name for a file it wants to keep. A
  // failed build is reported but the vector is still returned; callers that read header words
  // assert the size first.
  std::vector<uint8_t> Image_of(const std::string& mot, int kind) {
    Spit(Path("in.mot"), mot);
    std::vector<uint8_t> image;
    std::string msg;
    EXPECT_TRUE(Build_image(&image, Path("in.mot").c_str(), &msg, kind)) << msg;
    return image;
  }
};

// The expected layout in big-endian words: tag at 0, header size at 4, load address at 8, text
// length and sum at 12 and 16, then data address, length and sum at 20, 24 and 28. The text block
// starts at 32 and the data block follows it without a gap.
TEST_F(Fw_images, AnApplicationImageHoldsItsHeaderAndBothCompressedSegments) {
  const program p = Program();
  Spit(Path("d1.mot"), p.mot);
  std::vector<uint8_t> image;
  std::string msg;
  ASSERT_TRUE(Build_image(&image, Path("d1.mot").c_str(), &msg, LOAD_KIND_APP_MOT)) << msg;
  // The size is rounded to the nearest K: 16895 bytes are shown as 16K, 16900 as 17K.
  EXPECT_EQ(msg, "App Image created (" + std::to_string((image.size() + 512) / 1024) + "K).");
  ASSERT_GE(image.size(), 32u);
  const std::vector<uint8_t> tag(image.begin(), image.begin() + 4);
  EXPECT_EQ(tag, (std::vector<uint8_t>{0xA7, 0x74, 0xEA, 0xDE}));
  const uint32_t text_len = Be32(image, 12), data_len = Be32(image, 24);
  EXPECT_EQ(Be32(image, 4), 32u);
  EXPECT_EQ(Be32(image, 8), 0x10000u);
  // Both the lengths and the sums are those of the compressed bytes, so a block can be checked
  // before it is unpacked.
  EXPECT_EQ(Be32(image, 16), Sum(image.data() + 32, text_len));
  EXPECT_EQ(Be32(image, 20), 0x410000u);
  EXPECT_EQ(Be32(image, 28), Sum(image.data() + 32 + text_len, data_len));
  EXPECT_EQ(image.size(), 32u + text_len + data_len);
  // Unpacking must give all 16000 bytes, the zero run included. The limit of 1 MiB is ample for
  // either segment.
  EXPECT_EQ(Inflate(image.data() + 32, text_len, 1 << 20), p.text);
  EXPECT_EQ(Inflate(image.data() + 32 + text_len, data_len, 1 << 20), p.data);

  // Data at 0x420000 is no data segment: it stays in the text behind zeros.
  Spit(Path("d2.mot"), Program(true, 0x420000).mot);
  // The same vector is used again, so the build has to replace the first image and not add to it.
  ASSERT_TRUE(Build_image(&image, Path("d2.mot").c_str(), &msg, LOAD_KIND_APP_MOT)) << msg;
  // Without a data segment its address, length and sum are all zero.
  EXPECT_EQ(Be32(image, 20), 0u);
  EXPECT_EQ(Be32(image, 24), 0u);
  EXPECT_EQ(Be32(image, 28), 0u);
  // This text unpacks to 0x410000 + 3000 = 4262840 bytes, more than the 1 MiB allowed above, hence
  // the limit of 8 MiB.
  const std::vector<uint8_t> text = Inflate(image.data() + 32, Be32(image, 12), 1 << 23);
  ASSERT_EQ(text.size(), 0x420000u - 0x10000u + 3000u);
  EXPECT_EQ(text[16000], 0);
  // Offsets count from the load address: 0x420000 - 0x10000 = 0x410000 is where the data begins.
  // Offset 16000, just behind the text segment, is filler.
  EXPECT_EQ(text[0x410000], p.data[0]);
}

TEST_F(Fw_images, ImagesComeBackAsTheSameBytesAtTheSameAddresses) {
  for (bool with_data : {true, false}) {
    const program p = Program(with_data);
    const std::vector<uint8_t> image = Image_of(p.mot, LOAD_KIND_APP_MOT);
    std::string mot, msg;
    ASSERT_TRUE(Csi_to_mot(&mot, image, "d1.csi", APP_IMAGE_TAG, &msg)) << msg;
    // Compared without zeros because the writer may omit runs of them that the source text spells
    // out.
    EXPECT_EQ(Nonzero(Memory_of(mot)), Nonzero(Memory_of(p.mot)));
    EXPECT_EQ(mot.rfind("S0030000FC\nS3", 0), 0u);
    // The end record follows the last data record directly.
    EXPECT_EQ(mot.substr(mot.size() - 15), "S70500010000F9\n");
    // Read again, the segments have their lengths: zero runs are not lost.
    EXPECT_EQ(Image_of(mot, LOAD_KIND_APP_MOT), image);

    std::string cmot;
    ASSERT_TRUE(Csi_to_cmot(&cmot, image, "d1.csi", &msg)) << msg;
    // The last 69 characters are the 15 of the end record and a closing S0 line of 54 with no line
    // break. Reading the text back below shows that this S0 line is accepted behind the end
    // record.
    EXPECT_EQ(cmot.substr(cmot.size() - 69),
              "S70500010000F9\nS00000000000000000000000000000000000000000000000000000");
    EXPECT_EQ(Image_of(cmot, LOAD_KIND_CMOT), image) << with_data;
  }
  // A boot program.
  const std::vector<uint8_t> boot = Noise(12000, 3);
  // Boot code arrives as S2 records with 24-bit addresses and an S8 end record, a different form
  // from the App program's S3 and S7.
  const std::string mot = Mot_lines('2', 0x30000, boot) + Rec('8', 0x30000, {}) + "\n";
  const std::vector<uint8_t> image = Image_of(mot, LOAD_KIND_BOOT_MOT);
  // A boot header has five words, 20 bytes: tag, header size, load address, block length and block
  // sum. It has no data segment words.
  ASSERT_GE(image.size(), 20u);
  EXPECT_EQ(Be32(image, 0), BOOT_IMAGE_TAG);
  EXPECT_EQ(Be32(image, 4), 20u);
  EXPECT_EQ(Be32(image, 8), 0x30000u);
  EXPECT_EQ(image.size(), 20u + Be32(image, 12));
  EXPECT_EQ(Be32(image, 16), Sum(image.data() + 20, Be32(image, 12)));
  std::string back, msg;
  ASSERT_TRUE(Csi_to_mot(&back, image, "b1.csi", BOOT_IMAGE_TAG, &msg)) << msg;
  EXPECT_EQ(Nonzero(Memory_of(back)), Nonzero(Memory_of(mot)));
  // The way back ends in an S7 record although the input ended in S8; the checksum is the
  // complement of 05 + 03, F7.
  EXPECT_EQ(back.substr(back.size() - 15), "S70500030000F7\n");
  // back still holds the MOT text from the call above, so finding it empty shows that a refusal
  // clears the output.
  EXPECT_FALSE(Csi_to_cmot(&back, image, "b1.csi", &msg));
  EXPECT_EQ(msg, "ERROR: Expecting App code but this is Boot code.");
  EXPECT_TRUE(back.empty());
}

// Each case damages a fresh copy of one good image in a single way, and both converters must
// refuse it with the same message.
TEST_F(Fw_images, ImagesThatDoNotHoldTogetherAreRefused) {
  const std::vector<uint8_t> good = Image_of(Program().mot, LOAD_KIND_APP_MOT);
  const uint32_t text_len = Be32(good, 12);
  const std::string name = "d1.csi";
  const std::string invalid = "ERROR: Invalid App CSI (d1.csi).";
  // The changes are lambdas without captures, since they are stored as plain function pointers.
  // Whatever they need, such as the text length that locates the data block, has to come in as an
  // argument.
  const struct {
    const char* what;
    void (*change)(std::vector<uint8_t>* image, uint32_t text_len);
    // Compared as a prefix, so the checksum cases can leave out the numbers that follow.
    std::string msg;
  } cases[] = {
      {"a byte more", [](std::vector<uint8_t>* b, uint32_t) { b->push_back(0); }, invalid},
      {"a byte less", [](std::vector<uint8_t>* b, uint32_t) { b->pop_back(); }, invalid},
      {"no header", [](std::vector<uint8_t>* b, uint32_t) { b->resize(31); },
       "ERROR: Could not read header of file (d1.csi)."},
      {"header size", [](std::vector<uint8_t>* b, uint32_t) { Put_be32(b, 4, 20); }, invalid},
      {"no load address", [](std::vector<uint8_t>* b, uint32_t) { Put_be32(b, 8, 0); }, invalid},
      {"data address without data", [](std::vector<uint8_t>* b, uint32_t) { Put_be32(b, 20, 0); },
       invalid},
      {"boot code",
       [](std::vector<uint8_t>* b, uint32_t) {
         (*b)[0] = 0xB0;
         (*b)[1] = 0x04;
       },
       "ERROR: Expecting App code but this is Boot code."},
      {"a text byte changed", [](std::vector<uint8_t>* b, uint32_t) { (*b)[100] ^= 0x10; },
       "ERROR: Invalid App CSI (d1.csi): text block checksum "},
      {"a data byte changed",
       [](std::vector<uint8_t>* b, uint32_t t) { (*b)[32 + t + 10] ^= 0x01; },
       "ERROR: Invalid App CSI (d1.csi): data block checksum "},
      {"two text bytes changed, the sum kept",
       [](std::vector<uint8_t>* b, uint32_t) {
         (*b)[200]++;
         (*b)[201]--;
         // The sum stays equal only if neither byte wraps. 0x41 to 0x42 with 0x90 to 0x8F cancels
         // out, but 0xFF to 0x00 takes away 255 instead of adding 1. In that case the pair is
         // restored and another one changed, so that unpacking and not the checksum has to find
         // the damage.
         if ((*b)[200] == 0 || (*b)[201] == 0xFF) {
           (*b)[200]--;  // they wrapped: change two others
           (*b)[201]++;
           (*b)[300]++;
           (*b)[301]--;
         }
       },
       "Error uncompressing App Image text."},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> image = good;
    c.change(&image, text_len);
    // The output starts as "x", so that an empty string afterwards proves it was cleared.
    std::string out = "x", msg;
    EXPECT_FALSE(Csi_to_mot(&out, image, name.c_str(), APP_IMAGE_TAG, &msg)) << c.what;
    EXPECT_EQ(msg.rfind(c.msg, 0), 0u) << c.what << ": " << msg;
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Csi_to_cmot(&out, image, name.c_str(), &msg)) << c.what;
    EXPECT_EQ(msg.rfind(c.msg, 0), 0u) << c.what << ": " << msg;
  }
  // A text block of 10000 bytes or fewer is no program.
  const std::string small = Mot_lines('3', 0x10000, Noise(9000, 4)) + Rec('7', 0x10000, {});
  const std::vector<uint8_t> image = Image_of(small, LOAD_KIND_APP_MOT);
  // Guards the premise: if the block came out above 10000 bytes, the refusal below would say
  // nothing about the limit.
  ASSERT_LE(Be32(image, 12), 10000u);
  std::string out, msg;
  EXPECT_FALSE(Csi_to_mot(&out, image, name.c_str(), APP_IMAGE_TAG, &msg));
  EXPECT_EQ(msg, invalid);
}

TEST_F(Fw_images, UnpackingStaysInsideItsSpaceAndTakesOnlyWholeStreams) {
  const std::vector<uint8_t> data = Noise(5000, 5);
  // compressBound gives the worst-case size; the vector is cut to the real length afterwards,
  // because the bytes behind the stream would count as trailing data.
  std::vector<uint8_t> z(compressBound(data.size()));
  uLongf zlen = z.size();
  ASSERT_EQ(compress2(z.data(), &zlen, data.data(), data.size(), Z_DEFAULT_COMPRESSION), Z_OK);
  z.resize(zlen);
  std::vector<uint8_t> out;
  // Room for exactly 5000 bytes is enough. One byte less gives Z_BUF_ERROR and an empty output,
  // not the first 4999 bytes.
  EXPECT_EQ(Uncompress_image(&out, 5000, z.data(), z.size(), false), Z_OK);
  EXPECT_EQ(out, data);
  EXPECT_EQ(Uncompress_image(&out, 4999, z.data(), z.size(), false), Z_BUF_ERROR);
  EXPECT_TRUE(out.empty());
  // A missing last byte and an extra one are both data errors, so a cut stream can be told from
  // too little room.
  EXPECT_EQ(Uncompress_image(&out, 5000, z.data(), z.size() - 1, false), Z_DATA_ERROR);
  std::vector<uint8_t> longer = z;
  longer.push_back(0);
  EXPECT_EQ(Uncompress_image(&out, 5000, longer.data(), longer.size(), false), Z_DATA_ERROR);
  // The gzip wrapper only when asked for.
  EXPECT_NE(Uncompress_image(&out, 5000, z.data(), z.size(), true), Z_OK);
}

// The rows depend on their order: the first two make the .csi files, and later rows read what
// earlier ones wrote or replace an original .mot. The extension's case follows the input's,
// D77.MOT giving D77.CSI.
TEST_F(Fw_images, EachCommandNamesItsOutputByTheInputsName) {
  const program p = Program();
  Spit(Path("d1234.mot"), p.mot);
  Spit(Path("D77.MOT"), p.mot);
  const struct {
    const char* word;
    const char* input;
    const char* output;
    const char* line;  // up to the size
  } cases[] = {
      {"CSI", "d1234.mot", "d1234.csi", "App file d1234.csi saved ("},
      {"CSI", "D77.MOT", "D77.CSI", "App file D77.CSI saved ("},
      {"MOT", "d1234.csi", "d1234.mot", "App file d1234.mot saved ("},
      {"CMOT", "d1234.csi", "d1234.cmot", "App file d1234.cmot saved ("},
      {"CMOT", "D77.MOT", "D77.CMOT", "App file D77.CMOT saved ("},
      {"MOT", "D77.CMOT", "D77.MOT", "App file D77.MOT saved ("},
      {"CSI", "D77.CMOT", "D77.CSI", "App file D77.CSI saved ("},
  };
  for (const auto& c : cases) {
    const std::string out = Convert(c.word, {c.input});
    EXPECT_EQ(out.rfind(c.line, 0), 0u) << c.word << " " << c.input << ": " << out;
    const size_t size = fs::file_size(Path(c.output));
    // Everything behind the opening bracket is compared, so any further output after the size
    // would fail too.
    EXPECT_EQ(out.substr(std::string(c.line).size()), std::to_string((size + 512) / 1024) + "K).\n")
        << out;
    // The output takes over the input's modification time.
    EXPECT_EQ(File_mtime_local(Path(c.output).c_str()), File_mtime_local(Path(c.input).c_str()));
  }
  // Every form came back to the same image and the same memory.
  EXPECT_EQ(Slurp(Path("D77.CSI")), Slurp(Path("d1234.csi")));
  EXPECT_EQ(Nonzero(Memory_of(Slurp(Path("D77.MOT")))), Nonzero(Memory_of(p.mot)));
  // Zeros need not be removed here, as both files were written by the converter and leave out the
  // same runs.
  EXPECT_EQ(Memory_of(Slurp(Path("d1234.mot"))), Memory_of(Slurp(Path("D77.MOT"))));

  const std::vector<uint8_t> boot = Noise(12000, 3);
  Spit(Path("b5.mot"), Mot_lines('2', 0x30000, boot) + Rec('8', 0x30000, {}) + "\n");
  EXPECT_EQ(Convert("CSI", {"b5.mot"}).rfind("Boot file b5.csi saved (", 0), 0u);
  // The original is removed so that the file read below can only be the command's own output.
  std::remove(Path("b5.mot").c_str());
  EXPECT_EQ(Convert("MOT", {"b5.csi"}).rfind("Boot file b5.mot saved (", 0), 0u);
  EXPECT_EQ(Nonzero(Memory_of(Slurp(Path("b5.mot")))),
            Nonzero(Memory_of(Mot_lines('2', 0x30000, boot))));
}

TEST_F(Fw_images, NamesOutsideACommandsFormsAreRefused) {
  // The files exist but hold only "x", so the expected messages show that the name is judged
  // before the content.
  for (const char* n : {"x1.mot", "b1.cmot", "d1", "b1.csi", "d1.csi"}) Spit(Path(n), "x");
  const struct {
    const char* word;
    const char* name;
    const char* line;
  } cases[] = {
      {"CSI", "x1.mot", "ERROR: x1.mot is not d*mot, v*mot, b*.mot\n"},
      {"CSI", "d1", "ERROR: d1 is not d*mot, v*mot, b*.mot\n"},
      {"CSI", "b1.cmot", "ERROR: b1.cmot is not d*mot, v*mot, b*.mot\n"},
      {"MOT", "x1.mot", "ERROR: x1.mot is not d*.csi, v*.csi, d*.cmot, v*.cmot, b*.csi\n"},
      {"CMOT", "b1.csi", "ERROR: b1.csi is not d*.csi, v*.csi, d*.mot, v*.mot\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.word, {c.name}, false), c.line) << c.name;
  // A directory is no input; a missing file is not offered by the dialog.
  fs::create_directory(Path("d9.mot"));
  std::string msg;
  // Called directly, since the dialog cannot supply a missing file. The folder is given once
  // without and once with a closing slash, and the message shows a single slash either way.
  EXPECT_FALSE(Cmd_CSI(dir.c_str(), "d9.mot", &msg));
  EXPECT_EQ(msg, "ERROR: Invalid input file (" + Path("d9.mot") + ").");
  EXPECT_FALSE(Cmd_CSI((dir + "/").c_str(), "d8.mot", &msg));
  EXPECT_EQ(msg, "ERROR: Invalid input file (" + Path("d8.mot") + ").");
  EXPECT_FALSE(fs::exists(Path("d8.csi")));
  // Nothing chosen is no failure.
  EXPECT_EQ(Run("CSI d1.mot"),
            "Running CSI Corvane...dialog FILE: no answer, cancelled\n\nNo files chosen\n");
}

TEST_F(Fw_images, AChangedByteFailsWithOneLineAndLeavesTheOldOutput) {
  const program p = Program();
  Spit(Path("d1.mot"), p.mot);
  ASSERT_EQ(Convert("CSI", {"d1.mot"}).rfind("App file d1.csi saved", 0), 0u);
  ASSERT_EQ(Convert("CMOT", {"d1.csi"}).rfind("App file d1.cmot saved", 0), 0u);
  // The good outputs are kept in memory as the base for the damaged copies below.
  const std::string csi = Slurp(Path("d1.csi")), cmot = Slurp(Path("d1.cmot"));

  // A digit of the 7th line's data changed.
  std::string mot = p.mot;
  size_t at = 0;
  for (int line = 1; line < 7; ++line) at = mot.find('\n', at) + 1;
  // In an S3 line the type, count and address take 12 characters, so index 20 is the first digit
  // of data byte 4. Another valid digit is put in, which makes the checksum wrong and not the
  // syntax.
  mot[at + 20] = mot[at + 20] == '0' ? '1' : '0';
  Spit(Path("d2.mot"), mot);
  Spit(Path("d2.csi"), "old");
  EXPECT_EQ(Convert("CSI", {"d2.mot"}, false),
            "Error processing S-record stream (" + Path("d2.mot") + " line 7: checksum wrong).\n");
  EXPECT_EQ(Slurp(Path("d2.csi")), "old");

  // A byte of the image's text block.
  std::string bad = csi;
  // Offset 40 is byte 8 of the text block behind the 32-byte header. Flipping one bit always
  // changes the byte sum.
  bad[40] ^= 0x04;
  Spit(Path("d3.csi"), bad);
  Spit(Path("d3.mot"), "old");
  Spit(Path("d3.cmot"), "old");
  const std::string line = Convert("MOT", {"d3.csi"}, false);
  EXPECT_EQ(line.rfind("ERROR: Invalid App CSI (" + Path("d3.csi") + "): text block checksum ", 0),
            0u)
      << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  // CMOT must give the very same line as MOT for the same damaged image.
  EXPECT_EQ(Convert("CMOT", {"d3.csi"}, false), line);
  EXPECT_EQ(Slurp(Path("d3.mot")), "old");
  EXPECT_EQ(Slurp(Path("d3.cmot")), "old");

  // A digit of a compressed record.
  bad = cmot;
  at = 0;
  for (int line = 1; line < 100; ++line) at = bad.find('\n', at) + 1;
  bad[at + 30] = bad[at + 30] == 'A' ? 'B' : 'A';
  Spit(Path("d4.cmot"), bad);
  Spit(Path("d4.csi"), "old");
  Spit(Path("d4.mot"), "old");
  const std::string want =
      "Error processing S-record stream (" + Path("d4.cmot") + " line 100: checksum wrong).\n";
  EXPECT_EQ(Convert("CSI", {"d4.cmot"}, false), want);
  EXPECT_EQ(Convert("MOT", {"d4.cmot"}, false), want);
  EXPECT_EQ(Slurp(Path("d4.csi")), "old");
  EXPECT_EQ(Slurp(Path("d4.mot")), "old");

  // A write that fails keeps the old output and leaves no temporary.
  Spit(Path("d1.csi"), "old");
  File_fault_writes(2, 100);
  // The message names the final output, not a temporary, and gives the reason for EIO.
  EXPECT_EQ(Convert("CSI", {"d1.mot"}, false),
            "Error writing file (" + Path("d1.csi") + ": " + File_why(EIO) + ").\n");
  File_fault_writes(0, 0);
  EXPECT_EQ(Slurp(Path("d1.csi")), "old");
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string()[0] == 'd';
  EXPECT_EQ(files, 11u);
}

// A text cut at a record's end, or with its end record before the last
// record, is no whole program: refused with one line, the old output kept.
TEST_F(Fw_images, ATextWithoutItsEndRecordLastIsRefused) {
  const program p = Program();
  // The lines of the program's text: header, records, end record.
  std::vector<std::string> lines;
  // Each piece keeps its line break. The text must end in one: with no line feed left, find
  // returns npos, end + 1 wraps to 0 and the loop would start again.
  for (size_t at = 0; at < p.mot.size();) {
    const size_t end = p.mot.find('\n', at);
    lines.push_back(p.mot.substr(at, end + 1 - at));
    at = end + 1;
  }
  // The cuts below are made at index 600, which has to lie well inside the program.
  ASSERT_GT(lines.size(), 1000u);
  const std::string end_record = lines.back();
  std::string cut, early;
  // The first 600 lines are all complete records, so no checksum can reveal the cut, only the
  // missing end record.
  for (size_t k = 0; k < 600; ++k) cut += lines[k];
  for (size_t k = 0; k + 1 < lines.size(); ++k) early += (k == 600 ? end_record : "") + lines[k];
  Spit(Path("d1.mot"), p.mot);
  ASSERT_EQ(Convert("CMOT", {"d1.mot"}).rfind("App file d1.cmot saved", 0), 0u);
  const std::string cmot = Slurp(Path("d1.cmot"));
  // Cuts behind the first line break after the middle, so the last line kept is whole.
  const std::string cmot_cut = cmot.substr(0, cmot.find('\n', cmot.size() / 2) + 1);
  const struct {
    const char* what;
    const char* command;
    const char* name;
    std::string text;
    std::string line;
  } cases[] = {
      {"a text cut at a record's end", "CSI", "d2.mot", cut,
       "Error processing S-record stream (" + Path("d2.mot") +
           ": no end record: the text ends before the program does).\n"},
      {"an end record before the last record", "CSI", "d3.mot", early,
       "Error processing S-record stream (" + Path("d3.mot") +
           " line 602: a record after the end record).\n"},
      {"an end record before the last record, to .cmot", "CMOT", "d3.mot", early,
       "Error processing S-record stream (" + Path("d3.mot") +
           " line 602: a record after the end record).\n"},
      {"a compressed text cut at a record's end", "CSI", "d4.cmot", cmot_cut,
       "Error processing S-record stream (" + Path("d4.cmot") +
           ": no end record: the text ends before the program does).\n"},
      {"a compressed text cut at a record's end, to .mot", "MOT", "d4.cmot", cmot_cut,
       "Error processing S-record stream (" + Path("d4.cmot") +
           ": no end record: the text ends before the program does).\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Spit(Path(c.name), c.text);
    // The output's name is the first two characters of the input plus the command's extension: CSI
    // on d2.mot gives d2.csi.
    const std::string out =
        std::string(c.name).substr(0, 2) + (std::string(c.command) == "CSI"   ? ".csi"
                                            : std::string(c.command) == "MOT" ? ".mot"
                                                                              : ".cmot");
    Spit(Path(out), "old");
    EXPECT_EQ(Convert(c.command, {c.name}, false), c.line);
    EXPECT_EQ(Slurp(Path(out)), "old");
  }
}

// A conversion killed before its end left its temporary beside the output:
// the next run of that output removes it; another output's stays.
TEST_F(Fw_images, TheNextRunRemovesTheTemporaryAKilledRunLeft) {
  const program p = Program();
  Spit(Path("d1.mot"), p.mot);
  // A temporary is named with a dot, the output's name, another dot and six characters. Only the
  // part naming the output decides whether this run may remove it.
  Spit(Path(".d1.csi.Ab12Cd"), "half an image");
  Spit(Path(".d9.csi.Xy34Zw"), "another output's");
  const std::string out = Convert("CSI", {"d1.mot"});
  const std::string removed =
      "Temporaries of an unfinished conversion to " + Path("d1.csi") + " removed: 1\n";
  ASSERT_EQ(out.rfind(removed, 0), 0u) << out;
  // The "saved" line must start exactly where the removal line ends, with nothing between them.
  EXPECT_EQ(out.find("App file d1.csi saved"), removed.size()) << out;
  EXPECT_FALSE(fs::exists(Path(".d1.csi.Ab12Cd")));
  EXPECT_TRUE(fs::exists(Path(".d9.csi.Xy34Zw")));
  EXPECT_TRUE(fs::exists(Path("d1.csi")));
}

// A full disk: the conversion says why its output could not be written.
TEST_F(Fw_images, AFullDiskIsSaidWithItsReason) {
  const program p = Program();
  Spit(Path("d1.mot"), p.mot);
  Spit(Path("d1.csi"), "old");
  // The fault is on for this one command and goes off before the results are checked.
  File_fault_no_space(true);
  const std::string out = Convert("CSI", {"d1.mot"}, false);
  File_fault_no_space(false);
  EXPECT_EQ(out, "Error writing file (" + Path("d1.csi") + ": " + File_why(ENOSPC) + ").\n");
  EXPECT_EQ(Slurp(Path("d1.csi")), "old");
}

TEST_F(Fw_images, SeveralChosenFilesStopAtTheFirstFailure) {
  const program p = Program();
  Spit(Path("d1.mot"), p.mot);
  Spit(Path("d2.mot"), "S0030000FC\nS9030000FC\n");
  Spit(Path("d3.mot"), p.mot);
  const std::string out = Convert("CSI", {"d1.mot", "d2.mot", "d3.mot"}, false);
  // The first line reports d1.csi as saved and is skipped. The failure of d2.mot must then be the
  // last output, with d3.mot not started and d1.csi kept.
  EXPECT_EQ(out.substr(out.find('\n') + 1), "Error processing S-record stream (" + Path("d2.mot") +
                                                " line 2: SREC ERROR: no data records).\n")
      << out;
  EXPECT_TRUE(fs::exists(Path("d1.csi")));
  EXPECT_FALSE(fs::exists(Path("d2.csi")));
  EXPECT_FALSE(fs::exists(Path("d3.csi")));
  // A file without any record says so.
  Spit(Path("d2.mot"), "\n");
  // With no record at all there is no line to name, so the error comes from the finishing step and
  // has no line number.
  EXPECT_EQ(Convert("CSI", {"d2.mot"}, false),
            "Error finishing up (" + Path("d2.mot") + ": no data records).\n");
}

}  // namespace
