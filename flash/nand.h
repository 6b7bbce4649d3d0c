// The NAND page driver of a small-page device: pages of 512 data bytes and a
// 16-byte spare area, blocks of 32 pages. This build has no device: the number
// of blocks is 0, every block operation fails its range check, and the images
// live in files (Nand_save_image_file). The device is reached through three
// registers (command, address, data) behind nand_dev.
#pragma once
#include <cstdint>

constexpr int NAND_PAGE_SIZE = 528;
constexpr int NAND_DATA_SIZE = 512;
constexpr int NAND_PAGES_PER_BLOCK = 32;
constexpr int NAND_BLOCK_SIZE = NAND_PAGE_SIZE * NAND_PAGES_PER_BLOCK;  // 16896
constexpr int NAND_BUFFERS = 4;  // internal block buffers, slots 1..4

// Device commands and the status test.
enum : uint8_t {
  NAND_READ_A = 0x00,      // from column 0..255
  NAND_READ_B = 0x01,      // from column 256..511
  NAND_READ_SPARE = 0x50,  // from column 512..527
  NAND_PROGRAM = 0x80,
  NAND_PROGRAM_GO = 0x10,
  NAND_ERASE = 0x60,
  NAND_ERASE_GO = 0xD0,
  NAND_STATUS = 0x70,
};
constexpr uint8_t NAND_STATUS_MASK = 0x41;  // ready and failed
constexpr uint8_t NAND_STATUS_OK = 0x40;

// The bitmap image: blocks 1005..1023, kept in a buffer of 19 blocks.
constexpr int NAND_LOGO_FIRST_BLOCK = 1005;
constexpr int NAND_LOGO_LAST_BLOCK = 1023;
constexpr int NAND_IMAGE_SIZE = 19 * NAND_BLOCK_SIZE;  // 321024
constexpr int NAND_LOGO_SIZE = 308288;
constexpr uint32_t NAND_LOGO_MAGIC = 0xDEADBABE;
constexpr const char* NAND_LOGO_FILE_NAME = "logo.nim";

// The registers of the device. Addresses: reads and programs send the column
// byte then two page-number bytes (low first); erases the two page-number
// bytes. Without a device reads give 0xFF, so the status shows a failure.
struct nand_device {
  void (*command)(uint8_t cmd);
  void (*address)(uint8_t byte);
  void (*write)(uint8_t byte);
  uint8_t (*read)();
};
extern const nand_device* nand_dev;
extern const nand_device nand_no_device;
// The blocks the flash file system holds (first block, count), which the
// developer tools must not touch.
struct nand_range {
  int32_t first, count;
};
extern const nand_range nand_fs_ranges[2];

// The NAND layer's record; Nand_reset puts it back (and the device to none).
struct nand_rec {
  int32_t nand_blocks;  // blocks of the device; 0 in this build
  // The bitmap image buffer (0xFF at start); little-endian words: valid when
  // the first is NAND_LOGO_MAGIC and the second (the bitmap size) is neither
  // 0 nor 0xFFFFFFFF.
  uint8_t nand_image[NAND_IMAGE_SIZE];
};
extern nand_rec nand_state;

// A page stream: slot 1..4 an internal buffer, 0 a caller's buffer or none
// (base null: no buffer was free).
struct page_stream {
  int slot;
  int32_t block;
  int32_t page;       // page number: block x 32 + page in block
  uint8_t* page_ptr;  // the page's slot in the buffer
  uint8_t* base;      // the block buffer
};

// Clears the driver: no device, all buffers free, the image buffer 0xFF.
void Nand_reset();

// Device level; callers hold Flash_lock.
bool Nand_ready();
void Nand_dev_erase_setup(int32_t page);
void Nand_dev_program_setup(int32_t page, int column);
void Nand_dev_read_setup(int32_t page, int column);
bool Nand_erase_block(int32_t page);
// buffer holds the whole page; columns column..527 are programmed or read.
int Nand_dev_program(const uint8_t* buffer, int32_t page, int column);
int Nand_dev_read(uint8_t* buffer, int32_t page, int column);

// Block level: each takes Flash_lock and checks block < nand_blocks.
int Nand_erase_blocks(int32_t first, int32_t last);
int Nand_fill_block(int32_t block, uint8_t byte);
int Nand_write_page(page_stream* s);
int Nand_read_page(page_stream* s);
int Nand_write_block(page_stream* s);
int Nand_read_block(page_stream* s);
int Nand_read_pages(page_stream* s, int first, int last);
int Nand_block_fill_byte(int32_t block, int column);
int Nand_rewrite_changed(const uint8_t* image, int32_t first, int32_t last);
void Page_buffer_get(page_stream* s, uint8_t* buffer);
void Page_buffer_release(page_stream* s);

// Writes only what differs between image and the file at offset; the file is
// never shortened. Bytes written from the first difference to the image's
// end (only the appended part when nothing differed, 0 when nothing was
// written), or -1.
long Nand_save_image_file(const uint8_t* image, const char* name, long offset, long length);
bool Nand_logo_valid();
// Saves the bitmap image: to logo.nim in the database directory without a
// device (a buffer without a valid image deletes the file), else into its
// blocks.
long Nand_save_logo_image();
