// The firmware images of the developer tools: the compressed software image
// (an application's header with its compressed text and data blocks, or a
// boot program's header with one block; big-endian header words in files)
// built from S-records, checked, and written back as S-records, plain or
// compressed. Every converter leaves one line in msg, also on success.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "service/srec.h"

// Bounds of the forms (bytes).
constexpr uint32_t APP_LOAD_MAX = 0x11F0000;   // an application's segments, header included
constexpr uint32_t BOOT_LOAD_MAX = 0xFFF14;    // a boot program, header included
constexpr uint32_t APP_IMAGE_MAX = 0x300000;   // an application image
constexpr uint32_t BOOT_IMAGE_MAX = 0x80000;   // a boot image
constexpr uint32_t APP_BLOCKS_MAX = 0x2FFFE0;  // both compressed blocks of an application
constexpr uint32_t BOOT_BLOCK_MAX = 0x7FFEC;   // the compressed block of a boot program
constexpr uint32_t APP_MOT_MAX = 0x1900000;    // S-record text of an application
constexpr uint32_t BOOT_MOT_MAX = 0x300000;    // S-record text of a boot program
constexpr uint32_t CMOT_MAX = 0xA00000;        // compressed S-record text
constexpr uint32_t SREC_CHUNK = 0x100000;      // S-record text read at a time
// A block this short or shorter is no program.
constexpr uint32_t IMAGE_BLOCK_MIN = 10000;

// Inflates src (the zlib wrapper, or with gzip the gzip one) into dst, which
// may grow to space bytes. The zlib status: Z_OK when the whole input was one
// stream that fitted; Z_BUF_ERROR when it did not fit; Z_DATA_ERROR for a
// stream that is damaged, cut short or followed by other bytes.
int Uncompress_image(std::vector<uint8_t>* dst, size_t space, const uint8_t* src, size_t len,
                     bool gzip);

// The header of an image's bytes in host order (image at least 20 bytes).
fw_header Image_header(const std::vector<uint8_t>& image);

// Loads the S-record file at path (kind LOAD_KIND_...) and makes a finished
// image. False with the reason in msg (a refused record names the file and
// its line); an image is never made from a load that refused anything.
bool Build_image(std::vector<uint8_t>* image, const char* path, std::string* msg, int kind);
// The same from a load already finished (Srec_load_finish true); name is the
// input's, for messages. A raw load must hold a whole image of its kind.
bool Image_from_load(std::vector<uint8_t>* image, srec_loader* l, int kind, const char* name,
                     std::string* msg);

// Reads an image file of at most max bytes.
bool Read_image_file(std::vector<uint8_t>* image, const char* path, uint32_t max, std::string* msg);

// The image as S-record text: an application's text and data segments at
// their addresses, or a boot program at its load address, runs of zero bytes
// left out. The image (of tag expected_tag) is checked first: its header, its
// length, its blocks' checksums and that every block unpacks whole.
bool Csi_to_mot(std::string* out, const std::vector<uint8_t>& image, const char* name,
                uint32_t expected_tag, std::string* msg);
// An application image's compressed blocks as S-records, after the same
// checks.
bool Csi_to_cmot(std::string* out, const std::vector<uint8_t>& image, const char* name,
                 std::string* msg);
