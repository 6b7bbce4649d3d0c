// The NAND driver: without a device every block operation fails its range
// check; with a small device in memory behind the registers the block
// operations, the fill byte and the rewrite of changed blocks do their work;
// the internal buffers; and the diff write of an image file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "flash/flash_files.h"
#include "flash/nand.h"
#include "slib/files.h"
#include "tests/test_dir.h"

namespace {

// A device of a few blocks in memory, driven through the three registers as a
// small-page NAND is: programming only clears bits, erasing sets a block to
// 0xFF, the status says ready, and failed when told to fail.
struct ram_nand {
  std::vector<uint8_t> mem;
  uint8_t area = 0, op = 0;
  int addr_n = 0, column = 0;
  int32_t page = 0;
  std::vector<uint8_t> load;
  bool failing = false, failed = false;
  int programs = 0, erases = 0;
} ram;

void Ram_command(uint8_t c) {
  switch (c) {
    case NAND_READ_A:
    case NAND_READ_B:
    case NAND_READ_SPARE:
      ram.area = c;
      ram.op = c;
      ram.addr_n = 0;
      break;
    case NAND_PROGRAM:
    case NAND_ERASE:
      ram.op = c;
      ram.addr_n = 0;
      ram.page = 0;
      ram.load.clear();
      break;
    case NAND_PROGRAM_GO:
      ram.failed = ram.failing;
      ram.programs++;
      if (ram.failed) break;
      for (size_t i = 0; i < ram.load.size() && ram.column + i < NAND_PAGE_SIZE; i++)
        ram.mem[ram.page * NAND_PAGE_SIZE + ram.column + i] &= ram.load[i];
      break;
    case NAND_ERASE_GO: {
      ram.failed = ram.failing;
      ram.erases++;
      if (ram.failed) break;
      const int32_t first = ram.page / NAND_PAGES_PER_BLOCK * NAND_PAGES_PER_BLOCK;
      std::fill_n(ram.mem.begin() + first * NAND_PAGE_SIZE, NAND_BLOCK_SIZE, 0xFF);
      break;
    }
    case NAND_STATUS: ram.op = c; break;
  }
}

void Ram_address(uint8_t b) {
  const bool has_column = ram.op != NAND_ERASE;
  if (has_column && ram.addr_n == 0) {
    ram.column = b + (ram.area == NAND_READ_B ? 256 : ram.area == NAND_READ_SPARE ? 512 : 0);
  } else {
    const int shift = (ram.addr_n - (has_column ? 1 : 0)) * 8;
    ram.page = (ram.page & ~(0xFF << shift)) | b << shift;
  }
  ram.addr_n++;
}

void Ram_write(uint8_t b) { ram.load.push_back(b); }

uint8_t Ram_read() {
  if (ram.op == NAND_STATUS) return ram.failed ? 0x41 : 0x40;
  return ram.mem[ram.page * NAND_PAGE_SIZE + ram.column++];
}

const nand_device ram_device = {Ram_command, Ram_address, Ram_write, Ram_read};

class Nand : public ::testing::Test {
 protected:
  void SetUp() override { Nand_reset(); }
  void TearDown() override { Nand_reset(); }
  void Use_ram_device(int blocks) {
    ram = ram_nand();
    ram.mem.assign(static_cast<size_t>(blocks) * NAND_BLOCK_SIZE, 0xFF);
    nand_dev = &ram_device;
    nand_state.nand_blocks = blocks;
  }
};

TEST_F(Nand, NoDeviceFailsEveryBlockOperation) {
  EXPECT_EQ(nand_state.nand_blocks, 0);
  EXPECT_EQ(Nand_erase_blocks(0, 0), 0);
  EXPECT_EQ(Nand_rewrite_changed(nand_state.nand_image, 0, 0), -1);
  EXPECT_EQ(Nand_fill_block(0, 0x00), 0);
  EXPECT_EQ(Nand_block_fill_byte(0, 0), -1);
  std::vector<uint8_t> buf(NAND_BLOCK_SIZE);
  page_stream s;
  Page_buffer_get(&s, buf.data());
  EXPECT_EQ(Nand_write_page(&s), 0);
  EXPECT_EQ(Nand_read_page(&s), 0);
  EXPECT_EQ(Nand_write_block(&s), 0);
  EXPECT_EQ(Nand_read_block(&s), 0);
  // The device level without a device: reads give 0xFF, programs fail.
  uint8_t page[NAND_PAGE_SIZE] = {};
  EXPECT_EQ(Nand_dev_read(page, 0, 500), 28);
  EXPECT_EQ(page[527], 0xFF);
  EXPECT_EQ(page[499], 0x00);
  EXPECT_EQ(Nand_dev_program(page, 0, 0), 0);
  EXPECT_FALSE(Nand_erase_block(0));
  // The image buffer starts as erased flash: no valid image.
  EXPECT_EQ(nand_state.nand_image[0], 0xFF);
  EXPECT_FALSE(Nand_logo_valid());
}

TEST_F(Nand, InternalBuffers) {
  page_stream s[5];
  for (int i = 0; i < 5; i++) Page_buffer_get(&s[i], nullptr);
  // The highest free slot first; the fifth finds none.
  EXPECT_EQ(s[0].slot, 4);
  EXPECT_EQ(s[3].slot, 1);
  EXPECT_EQ(s[4].slot, 0);
  EXPECT_EQ(s[4].base, nullptr);
  EXPECT_NE(s[0].base, s[1].base);
  EXPECT_EQ(s[0].page_ptr, s[0].base);
  Use_ram_device(1);
  EXPECT_EQ(Nand_rewrite_changed(nand_state.nand_image, 0, 0), -1);  // no free buffer
  Page_buffer_release(&s[2]);
  page_stream t;
  Page_buffer_get(&t, nullptr);
  EXPECT_EQ(t.slot, 2);
  uint8_t mine[16];
  Page_buffer_get(&s[4], mine);
  EXPECT_EQ(s[4].slot, 0);
  EXPECT_EQ(s[4].base, mine);
  Page_buffer_release(&s[4]);  // a caller's buffer: nothing to free
  for (page_stream* p : {&s[0], &s[1], &s[3], &t}) Page_buffer_release(p);
}

TEST_F(Nand, BlocksOnADevice) {
  Use_ram_device(4);
  EXPECT_EQ(Nand_fill_block(1, 0x5A), 32);
  EXPECT_EQ(Nand_block_fill_byte(1, 0), 0x5A);
  EXPECT_EQ(Nand_block_fill_byte(0, 0), 0xFF);
  EXPECT_EQ(Nand_fill_block(1, 0xFF), 32);
  EXPECT_EQ(Nand_block_fill_byte(1, 0), 0xFF);
  EXPECT_EQ(Nand_fill_block(4, 0), 0);  // past the device

  // A page whose spare differs: the fill byte holds only from the spare on.
  std::vector<uint8_t> block(NAND_BLOCK_SIZE);
  for (size_t i = 0; i < block.size(); i++) block[i] = static_cast<uint8_t>(i % 251);
  page_stream s;
  Page_buffer_get(&s, block.data());
  s.block = 2;
  EXPECT_EQ(Nand_write_block(&s), 32);
  std::vector<uint8_t> back(NAND_BLOCK_SIZE);
  page_stream r;
  Page_buffer_get(&r, back.data());
  r.block = 2;
  EXPECT_EQ(Nand_read_block(&r), 32);
  EXPECT_EQ(back, block);
  std::fill(back.begin(), back.end(), 0);
  EXPECT_EQ(Nand_read_pages(&r, 3, 4), 2);
  EXPECT_EQ(back[3 * NAND_PAGE_SIZE], block[3 * NAND_PAGE_SIZE]);
  EXPECT_EQ(back[5 * NAND_PAGE_SIZE], 0);
  EXPECT_EQ(Nand_read_pages(&r, 4, 32), 0);
  EXPECT_EQ(Nand_block_fill_byte(2, 0), -1);

  // One page through the stream: page number 70 is block 2, page 6.
  r.page = 70;
  std::fill(back.begin(), back.end(), 0);
  EXPECT_EQ(Nand_read_page(&r), NAND_PAGE_SIZE);
  EXPECT_TRUE(std::equal(back.begin() + 6 * NAND_PAGE_SIZE, back.begin() + 7 * NAND_PAGE_SIZE,
                         block.begin() + 6 * NAND_PAGE_SIZE));
  EXPECT_EQ(back[5 * NAND_PAGE_SIZE], 0);

  // A failing device.
  ram.failing = true;
  EXPECT_EQ(Nand_fill_block(0, 0), 0);
  EXPECT_EQ(Nand_erase_blocks(0, 3), 0);
  ram.failing = false;
  EXPECT_EQ(Nand_erase_blocks(0, 3), 4);
  EXPECT_EQ(Nand_erase_blocks(2, 1), 0);
}

TEST_F(Nand, RewriteOnlyChangedBlocks) {
  Use_ram_device(4);
  std::vector<uint8_t> image(4 * NAND_BLOCK_SIZE, 0xFF);
  EXPECT_EQ(Nand_rewrite_changed(image.data(), 0, 3), 0);
  EXPECT_EQ(ram.erases, 0);
  image[NAND_BLOCK_SIZE + 5] = 1;
  image[3 * NAND_BLOCK_SIZE + NAND_BLOCK_SIZE - 1] = 2;
  EXPECT_EQ(Nand_rewrite_changed(image.data(), 0, 3), 2);
  EXPECT_EQ(ram.erases, 2);
  EXPECT_EQ(ram.mem, image);
  EXPECT_EQ(Nand_rewrite_changed(image.data(), 0, 3), 0);
  EXPECT_EQ(Nand_rewrite_changed(image.data(), 0, 4), -1);
  // A program that fails is reported.
  image[0] = 0;
  ram.failing = true;
  EXPECT_EQ(Nand_rewrite_changed(image.data(), 0, 0), -1);
  ram.failing = false;
  // The buffer went back: all four are free.
  page_stream s[4];
  for (page_stream& p : s) Page_buffer_get(&p, nullptr);
  EXPECT_EQ(s[3].slot, 1);
  for (page_stream& p : s) Page_buffer_release(&p);
}

class Nand_file : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Make_test_dir("qx_nand_") + "/";
    file = dir + "image.bin";
    Nand_reset();
  }
  void TearDown() override {
    Nand_reset();
    strcpy(szDbPath, "./");
    Remove_test_dir(dir);
  }
  long Save(const std::string& image, long offset) {
    return Nand_save_image_file(reinterpret_cast<const uint8_t*>(image.data()), file.c_str(),
                                offset, static_cast<long>(image.size()));
  }
  std::string dir, file;
};

TEST_F(Nand_file, DiffWrite) {
  std::string image(40000, '\0');
  for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<char>(i * 13);
  EXPECT_EQ(Save(image, 0), 40000);  // a new file
  EXPECT_EQ(Read_file(file), image);

  const long writes = File_write_count();
  EXPECT_EQ(Save(image, 0), 0);  // equal: nothing written
  EXPECT_EQ(File_write_count(), writes);
  EXPECT_EQ(Save(image.substr(100, 30000), 100), 0);

  // Differences in the second and third chunk: from the first to the end.
  image[20000] ^= 1;
  image[35000] ^= 1;
  EXPECT_EQ(Save(image, 0), 40000 - 20000);
  EXPECT_EQ(Read_file(file), image);
  EXPECT_EQ(File_write_count(), writes + 1);  // one write, first to last difference

  // Longer with an equal start: only the appended part.
  std::string longer = image + std::string(500, 'x');
  EXPECT_EQ(Save(longer, 0), 500);
  EXPECT_EQ(Read_file(file), longer);
  // Shorter: never cuts the file.
  std::string shorter = longer.substr(0, 1000);
  shorter[999] ^= 1;
  EXPECT_EQ(Save(shorter, 0), 1);
  longer[999] ^= 1;
  EXPECT_EQ(Read_file(file), longer);
  // Past the end: the file grows with zeros up to the offset.
  EXPECT_EQ(Save("abc", 40600), (40600 - 40500) + 3);
  EXPECT_EQ(Read_file(file), longer + std::string(100, '\0') + "abc");
  EXPECT_EQ(Nand_save_image_file(nullptr, (dir + "no/such").c_str(), 0, 0), -1);
}

// The image file is written in place, as the flash it stands for: a save
// stopped at any change (a write, whole or torn) leaves each byte old or new,
// and the next save completes it.
TEST_F(Nand_file, SaveStoppedAnywhereIsCompletedByTheNext) {
  std::string old_image(40000, '\0'), new_image;
  for (size_t i = 0; i < old_image.size(); i++) old_image[i] = static_cast<char>(i * 13);
  new_image = old_image + std::string(3000, 'n');
  for (size_t i = 100; i < 30000; i += 7) new_image[i] ^= 0x5A;
  ASSERT_EQ(Save(old_image, 0), 40000);
  const long start = File_write_count();
  ASSERT_GT(Save(new_image, 0), 0);
  const long calls = File_write_count() - start;
  ASSERT_GE(calls, 2);  // the changed run and the appended part
  for (long n = 1; n <= calls; ++n) {
    for (int keep : {-1, 3}) {
      SCOPED_TRACE(::testing::Message() << "stop at change " << n << ", keep " << keep);
      Write_file(file, old_image);
      File_fault_writes(static_cast<int>(n), keep);
      EXPECT_EQ(Save(new_image, 0), -1);
      File_fault_writes(0, 0);
      const std::string got = Read_file(file);
      ASSERT_LE(got.size(), new_image.size());
      for (size_t i = 0; i < got.size(); i++) {
        if (got[i] == new_image[i] || (i < old_image.size() && got[i] == old_image[i])) continue;
        ADD_FAILURE() << "byte " << i << " is neither old nor new";
        break;
      }
      EXPECT_GE(Save(new_image, 0), 0);
      EXPECT_EQ(Read_file(file), new_image);
    }
  }
}

TEST_F(Nand_file, LogoImage) {
  snprintf(szDbPath, sizeof szDbPath, "%s", dir.c_str());
  const std::string logo = dir + NAND_LOGO_FILE_NAME;
  EXPECT_EQ(Nand_save_logo_image(), 0);  // no image, no file
  const uint8_t head[8] = {0xBE, 0xBA, 0xAD, 0xDE, 0x10, 0, 0, 0};
  memcpy(nand_state.nand_image, head, sizeof head);
  ASSERT_TRUE(Nand_logo_valid());
  EXPECT_EQ(Nand_save_logo_image(), NAND_LOGO_SIZE);
  std::string bytes = Read_file(logo);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(NAND_LOGO_SIZE));
  EXPECT_EQ(bytes.substr(0, 8), std::string(reinterpret_cast<const char*>(head), 8));
  EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 0xFF);
  EXPECT_EQ(Nand_save_logo_image(), 0);
  // A bitmap size of 0 is no image: the file goes.
  nand_state.nand_image[4] = 0;
  EXPECT_EQ(Nand_save_logo_image(), 0);
  EXPECT_NE(access(logo.c_str(), F_OK), 0);
}

}  // namespace
