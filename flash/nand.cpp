// The NAND page driver (see nand.h).
#include "flash/nand.h"

#include <cstring>

#include "flash/flash_files.h"

namespace {

// Drives the NAND device through command, address and data registers, and hands out the block
// buffers used with it. The device-level functions send the register sequences and take no lock;
// the block-level ones hold Flash_lock, check the range and then call them. A page stream carries
// a buffer and a block or page number between the calls, and its buffer slot is taken by
// Page_buffer_get and given back by Page_buffer_release. With nand_blocks at 0 the range checks
// refuse every block, so the register stubs are not reached by way of the block level.
void No_command(uint8_t) {}
void No_address(uint8_t) {}
void No_write(uint8_t) {}
uint8_t No_read() { return 0xFF; }

uint8_t block_buffers[NAND_BUFFERS][NAND_BLOCK_SIZE];
bool buffer_used[NAND_BUFFERS];

bool Status_ok() {
  nand_dev->command(NAND_STATUS);
  // Both bits count: 0xC0 masks to 0x40 and passes, while the 0xFF of the stub masks to 0x41 and
  // fails.
  return (nand_dev->read() & NAND_STATUS_MASK) == NAND_STATUS_OK;
}

void Wait_ready() {
  while (!Nand_ready()) {
  }
}

// Page 32160, the first of block 1005, is 0x7DA0 and goes out as 0xA0, then 0x7D.
void Page_address(int32_t page) {
  nand_dev->address(static_cast<uint8_t>(page));
  nand_dev->address(static_cast<uint8_t>(page >> 8));
}

bool Block_ok(int32_t block) { return block >= 0 && block < nand_state.nand_blocks; }

// Holds Flash_lock for the life of a block operation.
struct flash_hold {
  flash_hold() { Flash_lock(); }
  ~flash_hold() { Flash_unlock(); }
};

// Stops at the first page that fails, so the result is the length of an unbroken run from first.
// Page p lands at p * 528 in the buffer, whatever first is.
int Read_pages_locked(page_stream* s, int first, int last) {
  int read = 0;
  for (int p = first; p <= last; p++) {
    const int32_t page = s->block * NAND_PAGES_PER_BLOCK + p;
    if (Nand_dev_read(s->base + p * NAND_PAGE_SIZE, page, 0) != NAND_PAGE_SIZE) break;
    read++;
  }
  return read;
}

int Write_block_locked(const uint8_t* base, int32_t block) {
  const int32_t first = block * NAND_PAGES_PER_BLOCK;
  // Programming can only clear bits, so the block has to be erased first; if that fails nothing is
  // programmed.
  if (!Nand_erase_block(first)) return 0;
  int programmed = 0;
  // Goes on past a page that fails, so a result below 32 tells how many pages worked but not
  // which.
  for (int p = 0; p < NAND_PAGES_PER_BLOCK; p++)
    if (Nand_dev_program(base + p * NAND_PAGE_SIZE, first + p, 0) == NAND_PAGE_SIZE) programmed++;
  return programmed;
}

}  // namespace

const nand_device nand_no_device = {No_command, No_address, No_write, No_read};
const nand_device* nand_dev = &nand_no_device;
const nand_range nand_fs_ranges[2] = {{0, NAND_LOGO_FIRST_BLOCK}, {0, 0}};
nand_rec nand_state;

void Nand_reset() {
  nand_dev = &nand_no_device;
  nand_state.nand_blocks = 0;
  // Every slot becomes free, so no stream may still be using one: its buffer would be handed out a
  // second time.
  memset(buffer_used, 0, sizeof buffer_used);
  memset(nand_state.nand_image, 0xFF, sizeof nand_state.nand_image);
}

bool Nand_ready() { return true; }

void Nand_dev_erase_setup(int32_t page) {
  nand_dev->command(NAND_ERASE);
  Page_address(page);
  nand_dev->command(NAND_ERASE_GO);
}

void Nand_dev_program_setup(int32_t page, int column) {
  // The program starts where a read command of the column would point.
  nand_dev->command(column < 256 ? NAND_READ_A : column < 512 ? NAND_READ_B : NAND_READ_SPARE);
  nand_dev->command(NAND_PROGRAM);
  // The cast keeps the low byte, and the read command sent before supplies the rest: column 300
  // goes out as NAND_READ_B with 44, column 520 as NAND_READ_SPARE with 8.
  nand_dev->address(static_cast<uint8_t>(column));
  Page_address(page);
}

void Nand_dev_read_setup(int32_t page, int column) {
  nand_dev->command(column < 256 ? NAND_READ_A : column < 512 ? NAND_READ_B : NAND_READ_SPARE);
  nand_dev->address(static_cast<uint8_t>(column));
  Page_address(page);
}

bool Nand_erase_block(int32_t page) {
  Nand_dev_erase_setup(page);
  Wait_ready();
  return Status_ok();
}

int Nand_dev_program(const uint8_t* buffer, int32_t page, int column) {
  if (column < 0 || column >= NAND_PAGE_SIZE) return 0;
  Nand_dev_program_setup(page, column);
  // The buffer is indexed by column, so with column 512 only buffer[512..527] is used and the
  // result is 16.
  for (int c = column; c < NAND_PAGE_SIZE; c++) nand_dev->write(buffer[c]);
  nand_dev->command(NAND_PROGRAM_GO);
  Wait_ready();
  return Status_ok() ? NAND_PAGE_SIZE - column : 0;
}

int Nand_dev_read(uint8_t* buffer, int32_t page, int column) {
  if (column < 0 || column >= NAND_PAGE_SIZE) return 0;
  Nand_dev_read_setup(page, column);
  if (!Nand_ready()) return 0;
  for (int c = column; c < NAND_PAGE_SIZE; c++) buffer[c] = nand_dev->read();
  return NAND_PAGE_SIZE - column;
}

int Nand_erase_blocks(int32_t first, int32_t last) {
  flash_hold hold;
  // Checking last alone against the device is enough, since 0 <= first <= last.
  if (first < 0 || first > last || !Block_ok(last)) return 0;
  int erased = 0;
  for (int32_t b = first; b <= last; b++) erased += Nand_erase_block(b * NAND_PAGES_PER_BLOCK);
  return erased;
}

int Nand_fill_block(int32_t block, uint8_t byte) {
  flash_hold hold;
  if (!Block_ok(block)) return 0;
  const int32_t first = block * NAND_PAGES_PER_BLOCK;
  if (!Nand_erase_block(first)) return 0;
  // An erased page is all 0xFF already.
  if (byte == 0xFF) return NAND_PAGES_PER_BLOCK;
  uint8_t page[NAND_PAGE_SIZE];
  memset(page, byte, sizeof page);
  int programmed = 0;
  for (int p = 0; p < NAND_PAGES_PER_BLOCK; p++)
    if (Nand_dev_program(page, first + p, 0) == NAND_PAGE_SIZE) programmed++;
  return programmed;
}

int Nand_write_page(page_stream* s) {
  flash_hold hold;
  // The separate test for a negative page is needed because division rounds toward zero: -5 / 32
  // is 0, which Block_ok could accept.
  if (!s->base || !Block_ok(s->page / NAND_PAGES_PER_BLOCK) || s->page < 0) return 0;
  // The place in the buffer follows from page alone, not from s->block: page 70 is page 6 of block
  // 2 and starts at byte 3168.
  return Nand_dev_program(s->base + (s->page % NAND_PAGES_PER_BLOCK) * NAND_PAGE_SIZE, s->page, 0);
}

int Nand_read_page(page_stream* s) {
  flash_hold hold;
  if (!s->base || !Block_ok(s->page / NAND_PAGES_PER_BLOCK) || s->page < 0) return 0;
  return Nand_dev_read(s->base + (s->page % NAND_PAGES_PER_BLOCK) * NAND_PAGE_SIZE, s->page, 0);
}

int Nand_write_block(page_stream* s) {
  flash_hold hold;
  if (!s->base || !Block_ok(s->block)) return 0;
  s->page = s->block * NAND_PAGES_PER_BLOCK;
  return Write_block_locked(s->base, s->block);
}

// The lock and the checks are left to Nand_read_pages.
int Nand_read_block(page_stream* s) { return Nand_read_pages(s, 0, NAND_PAGES_PER_BLOCK - 1); }

int Nand_read_pages(page_stream* s, int first, int last) {
  flash_hold hold;
  if (!s->base || !Block_ok(s->block) || first < 0 || first > last || last >= NAND_PAGES_PER_BLOCK)
    return 0;
  return Read_pages_locked(s, first, last);
}

// Gives the one byte value, 0 to 255, that fills every page of the block from column on. The first
// byte read sets the value; a differing byte or a failed read gives -1.
int Nand_block_fill_byte(int32_t block, int column) {
  flash_hold hold;
  if (!Block_ok(block) || column < 0 || column >= NAND_PAGE_SIZE) return -1;
  uint8_t page[NAND_PAGE_SIZE];
  int fill = -1;
  for (int p = 0; p < NAND_PAGES_PER_BLOCK; p++) {
    if (Nand_dev_read(page, block * NAND_PAGES_PER_BLOCK + p, column) != NAND_PAGE_SIZE - column)
      return -1;
    if (fill < 0) fill = page[column];
    for (int c = column; c < NAND_PAGE_SIZE; c++)
      if (page[c] != fill) return -1;
  }
  return fill;
}

int Nand_rewrite_changed(const uint8_t* image, int32_t first, int32_t last) {
  flash_hold hold;
  if (first < 0 || first > last || !Block_ok(last)) return -1;
  page_stream s;
  // Page_buffer_get takes Flash_lock again while it is held here, so the lock has to allow
  // nesting.
  Page_buffer_get(&s, nullptr);
  if (s.slot == 0) return -1;
  int rewritten = 0;
  // A failure sets rewritten to -1, which ends the loop but still reaches the release below.
  // Blocks rewritten before it keep their new contents.
  for (int32_t b = first; b <= last && rewritten >= 0; b++) {
    const uint8_t* want = image + static_cast<long>(b - first) * NAND_BLOCK_SIZE;
    s.block = b;
    if (Read_pages_locked(&s, 0, NAND_PAGES_PER_BLOCK - 1) != NAND_PAGES_PER_BLOCK) {
      rewritten = -1;
    } else if (memcmp(s.base, want, NAND_BLOCK_SIZE) != 0) {
      if (Write_block_locked(want, b) != NAND_PAGES_PER_BLOCK) rewritten = -1;
      else rewritten++;
    }
  }
  Page_buffer_release(&s);
  return rewritten;
}

void Page_buffer_get(page_stream* s, uint8_t* buffer) {
  s->slot = 0;
  s->base = buffer;
  if (!buffer) {
    flash_hold hold;
    for (int slot = NAND_BUFFERS; slot >= 1; slot--) {
      if (buffer_used[slot - 1]) continue;
      buffer_used[slot - 1] = true;
      s->slot = slot;
      s->base = block_buffers[slot - 1];
      break;
    }
  }
  s->block = 0;
  s->page = 0;
  s->page_ptr = s->base;
}

void Page_buffer_release(page_stream* s) {
  // A stream on a caller's buffer has slot 0 and is left alone. Setting slot to 0 below makes a
  // second release of the same stream harmless to whoever holds the buffer by then.
  if (s->slot < 1 || s->slot > NAND_BUFFERS) return;
  flash_hold hold;
  buffer_used[s->slot - 1] = false;
  s->slot = 0;
  s->base = s->page_ptr = nullptr;
}
