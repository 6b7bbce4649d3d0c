// Compressed software images: built from S-record loads with zlib, checked
// when read (header, length, block checksums, blocks that unpack whole) and
// written back as plain or compressed S-records.
#include "service/fw_image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "service/console.h"
#include "slib/files.h"
#include "slib/util.h"

namespace {

void Say(std::string* msg, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Replaces msg rather than adding to it, so the last call decides what the user reads. Text past
// 1,199 characters is cut.
void Say(std::string* msg, const char* fmt, ...) {
  char text[1200];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  *msg = text;
}

// Esc between steps ends the conversion.
bool Cancelled(std::string* msg) {
  // The result of the call is not used; the flag read next decides. Nothing here clears that flag,
  // so while it stays set each later check cancels too.
  Esc_pressed();
  if (!console_state.esc_abort) return false;
  *msg = "Canceled!";
  return true;
}

// Rounds to the nearest KiB: 1535 bytes give 1, 1536 give 2, and fewer than 512 give 0.
int Kib(size_t bytes) { return static_cast<int>((bytes + 512) / 1024); }

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t Get_be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void Put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// The length is passed on as an int. The checkers compare the header's lengths with the image's
// real size before they sum, so a false length never reaches this.
uint32_t Sum(const uint8_t* p, size_t n) {
  return static_cast<uint32_t>(Byte_sum(p, static_cast<int>(n)));
}

// The header words of a kind into the image's first bytes, big-endian.
void Put_header(std::vector<uint8_t>* image, const fw_header& h) {
  const uint32_t words[8] = {h.tag,      h.header_size, h.load_addr, h.text_len,
                             h.text_sum, h.data_addr,   h.data_len,  h.data_sum};
  // A boot header ends after text_sum, at 20 bytes. Writing all eight words would overwrite the
  // first 12 bytes of the compressed block, which is already in place when the header is written.
  const int n = h.tag == BOOT_IMAGE_TAG ? 5 : 8;
  for (int k = 0; k < n; ++k) Put_be32(image->data() + 4 * k, words[k]);
}

// Compresses len bytes behind the image's end, offering space bytes; the
// block's length, or -1.
long Compress_block(std::vector<uint8_t>* image, const uint8_t* src, size_t len, size_t space) {
  const size_t at = image->size();
  // On entry n is the room offered, on return the compressed length. When space is the smaller
  // bound and the result does not fit, compress2 fails and the caller gets -1.
  uLongf n = static_cast<uLongf>(std::min<size_t>(space, compressBound(static_cast<uLong>(len))));
  // Growing the vector may move its storage, so src must never point into image.
  image->resize(at + n);
  if (compress2(image->data() + at, &n, src, static_cast<uLong>(len), Z_DEFAULT_COMPRESSION) !=
      Z_OK) {
    // The image goes back to its old length, so earlier blocks stay intact after a failure.
    image->resize(at);
    return -1;
  }
  image->resize(at + n);
  return static_cast<long>(n);
}

// An application image read whole: the header's own rules (with min_text, a
// text block longer than IMAGE_BLOCK_MIN), the length, the checksums, and
// both blocks unpacked (into text and data when given).
bool Check_app(const std::vector<uint8_t>& image, const char* name, bool min_text, std::string* msg,
               std::vector<uint8_t>* text, std::vector<uint8_t>* data) {
  // Must come before Image_header, which fills all eight words only when this many bytes are
  // present.
  if (image.size() < APP_HEADER_SIZE) {
    Say(msg, "ERROR: Could not read header of file (%s).", name);
    return false;
  }
  const fw_header h = Image_header(image);
  // A data address and a data length must both be zero or both be set. The size is added in 64
  // bits, because in 32 bits a text_len of 0xFFFFFFF0 and a data_len of 0x20 would wrap to 0x10
  // and could match a small file. Once this holds, both block pointers below stay inside the
  // image.
  if (h.tag != APP_IMAGE_TAG || h.header_size != APP_HEADER_SIZE || h.load_addr == 0 ||
      (min_text && h.text_len <= IMAGE_BLOCK_MIN) || (h.data_addr == 0) != (h.data_len == 0) ||
      image.size() != uint64_t{APP_HEADER_SIZE} + h.text_len + h.data_len) {
    Say(msg, "ERROR: Invalid App CSI (%s).", name);
    return false;
  }
  const uint8_t* t = image.data() + APP_HEADER_SIZE;
  const uint8_t* d = t + h.text_len;
  if (Sum(t, h.text_len) != h.text_sum) {
    Say(msg, "ERROR: Invalid App CSI (%s): text block checksum %08X, header says %08X.", name,
        Sum(t, h.text_len), h.text_sum);
    return false;
  }
  if (Sum(d, h.data_len) != h.data_sum) {
    Say(msg, "ERROR: Invalid App CSI (%s): data block checksum %08X, header says %08X.", name,
        Sum(d, h.data_len), h.data_sum);
    return false;
  }
  std::vector<uint8_t> scratch;
  std::vector<uint8_t>* tv = text ? text : &scratch;
  if (Uncompress_image(tv, APP_LOAD_MAX - APP_HEADER_SIZE, t, h.text_len, false) != Z_OK) {
    // Without a data address the single block holds text and data together, and the message says
    // so.
    Say(msg, "Error uncompressing App Image text%s.", h.data_addr ? "" : " & data");
    return false;
  }
  // Taken before dv is cleared: when the caller wants neither output, tv and dv are the same
  // scratch vector.
  const size_t text_size = tv->size();
  std::vector<uint8_t>* dv = data ? data : &scratch;
  dv->clear();
  // The data may only use the room the text left, so both segments unpacked fit APP_LOAD_MAX
  // together with the header.
  if (h.data_addr && Uncompress_image(dv, APP_LOAD_MAX - APP_HEADER_SIZE - text_size, d, h.data_len,
                                      false) != Z_OK) {
    Say(msg, "Error uncompressing App Image data.");
    return false;
  }
  return true;
}

// Follows the steps of Check_app for a single block, but always demands more than IMAGE_BLOCK_MIN
// bytes. The unpacked program is left in block, which the caller must supply.
bool Check_boot(const std::vector<uint8_t>& image, const char* name, std::string* msg,
                std::vector<uint8_t>* block) {
  if (image.size() < APP_HEADER_SIZE) {
    Say(msg, "ERROR: Could not read header of file (%s).", name);
    return false;
  }
  const fw_header h = Image_header(image);
  if (h.tag != BOOT_IMAGE_TAG || h.header_size != BOOT_HEADER_SIZE || h.load_addr == 0 ||
      h.text_len <= IMAGE_BLOCK_MIN || image.size() != uint64_t{BOOT_HEADER_SIZE} + h.text_len) {
    Say(msg, "ERROR: Invalid Boot CSI (%s).", name);
    return false;
  }
  const uint8_t* b = image.data() + BOOT_HEADER_SIZE;
  if (Sum(b, h.text_len) != h.text_sum) {
    Say(msg, "ERROR: Invalid Boot CSI (%s): block checksum %08X, header says %08X.", name,
        Sum(b, h.text_len), h.text_sum);
    return false;
  }
  if (Uncompress_image(block, BOOT_LOAD_MAX - BOOT_HEADER_SIZE, b, h.text_len, false) != Z_OK) {
    Say(msg, "Error uncompressing Boot Image.");
    return false;
  }
  return true;
}

// The other kind's tag where this one's was expected.
bool Wrong_kind(const std::vector<uint8_t>& image, uint32_t expected, std::string* msg) {
  // Too short to hold a tag: the caller's full check reports it. An unknown tag also returns false
  // here and is refused there.
  if (image.size() < 4) return false;
  const uint32_t tag = Get_be32(image.data());
  if (expected == APP_IMAGE_TAG && tag == BOOT_IMAGE_TAG) {
    *msg = "ERROR: Expecting App code but this is Boot code.";
    return true;
  }
  if (expected == BOOT_IMAGE_TAG && tag == APP_IMAGE_TAG) {
    *msg = "ERROR: Expecting Boot code but this is App code.";
    return true;
  }
  return false;
}

}  // namespace

int Uncompress_image(std::vector<uint8_t>* dst, size_t space, const uint8_t* src, size_t len,
                     bool gzip) {
  dst->clear();
  z_stream z{};
  // 15 selects a zlib wrapper with the largest window; adding 16 makes zlib expect a gzip wrapper
  // instead.
  int rc = inflateInit2(&z, gzip ? 31 : 15);
  if (rc != Z_OK) return rc;
  // zlib declares its input pointer non-const, but inflate only reads through it.
  z.next_in = const_cast<Bytef*>(src);
  z.avail_in = static_cast<uInt>(len);
  size_t have = 0;
  for (;;) {
    // The output grows only when it is full. A space of 0 ends here at once with Z_BUF_ERROR.
    if (have == dst->size()) {
      if (dst->size() >= space) {
        // Full: with all input taken the stream was cut short, else too long.
        rc = have > 0 && z.avail_in == 0 ? Z_DATA_ERROR : Z_BUF_ERROR;
        break;
      }
      // The size starts at 64 KiB and doubles, capped at space: with a space of 100000 it goes
      // from 65536 straight to 100000.
      const size_t grow = std::max<size_t>(dst->size(), 65536);
      dst->resize(std::min(space, dst->size() + grow));
    }
    // Set anew on each round, because the resize may have moved the buffer.
    z.next_out = dst->data() + have;
    z.avail_out = static_cast<uInt>(dst->size() - have);
    // Z_FINISH gives Z_BUF_ERROR whenever the stream has not ended, so that status alone is no
    // failure: it usually means the output is full and the loop should grow it.
    rc = inflate(&z, Z_FINISH);
    have = dst->size() - z.avail_out;
    if (rc == Z_STREAM_END) {
      // Bytes behind the stream belong to no block: the length was wrong.
      rc = z.avail_in == 0 ? Z_OK : Z_DATA_ERROR;
      break;
    }
    // Input used up while output room remains means that more bytes were expected, so growing the
    // buffer could not help.
    if (rc == Z_NEED_DICT || (rc == Z_BUF_ERROR && z.avail_in == 0 && z.avail_out > 0)) {
      rc = Z_DATA_ERROR;  // a dictionary stream, or one cut short
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
  }
  inflateEnd(&z);
  // Partial output is dropped on failure; dst holds either the whole stream or nothing.
  dst->resize(rc == Z_OK ? have : 0);
  return rc;
}

fw_header Image_header(const std::vector<uint8_t>& image) {
  fw_header h{};
  // The order must match the word list in Put_header, since position alone ties a field to its
  // place in the file.
  uint32_t* words[8] = {&h.tag,      &h.header_size, &h.load_addr, &h.text_len,
                        &h.text_sum, &h.data_addr,   &h.data_len,  &h.data_sum};
  // A shorter image fills only its whole words and the other fields stay 0: 20 bytes give five
  // words, and fewer than 4 give a tag of 0.
  const size_t n = image.size() >= APP_HEADER_SIZE ? 8 : image.size() / 4;
  for (size_t k = 0; k < n; ++k) *words[k] = Get_be32(image.data() + 4 * k);
  // Behind a boot header these three words are the start of the compressed block, not header
  // fields.
  if (h.tag == BOOT_IMAGE_TAG) h.data_addr = h.data_len = h.data_sum = 0;
  return h;
}

bool Image_from_load(std::vector<uint8_t>* image, srec_loader* l, int kind, const char* name,
                     std::string* msg) {
  image->clear();
  if (l->raw) {
    // An image in its binary form: taken as it is once it proves whole.
    std::vector<uint8_t> scratch;
    const bool ok = kind == LOAD_KIND_BOOT_MOT
                        ? Check_boot(l->buf, name, msg, &scratch)
                        : Check_app(l->buf, name, false, msg, nullptr, nullptr);
    if (!ok) return false;
    // The swap moves the bytes without copying and leaves the loader's buffer empty.
    image->swap(l->buf);
    const bool boot = kind == LOAD_KIND_BOOT_MOT;
    Say(msg, "%s Image created (%dK).", boot ? "Boot" : "App", Kib(image->size()));
    return true;
  }
  // A working copy: its lengths become the compressed ones below, while l->hdr keeps those of the
  // loaded segments.
  fw_header h = l->hdr;
  const uint8_t* loaded = l->buf.data();
  if (kind == LOAD_KIND_CMOT) {
    // The loaded blocks already are the image.
    h.tag = APP_IMAGE_TAG;
    image->swap(l->buf);
    // Sets exactly the length that Check_app demands, whatever size the load buffer had.
    image->resize(APP_HEADER_SIZE + uint64_t{h.text_len} + h.data_len);
    Put_header(image, h);
    if (!Check_app(*image, name, false, msg, nullptr, nullptr)) {
      image->clear();
      return false;
    }
    Say(msg, "App Image created (%dK).", Kib(image->size()));
    return true;
  }
  if (kind == LOAD_KIND_APP_MOT) {
    // Reserves room for the header, which is written last because its lengths and sums are known
    // only after compression.
    image->assign(APP_HEADER_SIZE, 0);
    h.tag = APP_IMAGE_TAG;
    const long t = Compress_block(image, loaded + APP_HEADER_SIZE, h.text_len, APP_BLOCKS_MAX);
    if (t < 0) {
      Say(msg, "Error compressing App Image text%s.", h.data_addr ? "" : " & data");
      image->clear();
      return false;
    }
    h.text_len = static_cast<uint32_t>(t);
    // The sum covers the compressed bytes, which is what Check_app compares.
    h.text_sum = Sum(image->data() + APP_HEADER_SIZE, h.text_len);
    if (h.data_addr) {
      // Uses the loaded text length from l->hdr; h.text_len is already the compressed one and
      // would point into the middle of the text.
      const uint8_t* seg = loaded + APP_HEADER_SIZE + l->hdr.text_len;
      // Both blocks share APP_BLOCKS_MAX. The text block was held to that bound, so the
      // subtraction cannot go below zero.
      const long d = Compress_block(image, seg, h.data_len, APP_BLOCKS_MAX - h.text_len);
      if (d < 0) {
        Say(msg, "Error compressing App Image data.");
        image->clear();
        return false;
      }
      h.data_len = static_cast<uint32_t>(d);
      h.data_sum = Sum(image->data() + APP_HEADER_SIZE + h.text_len, h.data_len);
    } else {
      // data_addr is already 0 here, so the zero length keeps the pairing that Check_app requires.
      h.data_len = h.data_sum = 0;
    }
    Put_header(image, h);
    Say(msg, "App Image created (%dK).", Kib(image->size()));
    return true;
  }
  if (kind == LOAD_KIND_BOOT_MOT) {
    image->assign(BOOT_HEADER_SIZE, 0);
    h.tag = BOOT_IMAGE_TAG;
    const long b = Compress_block(image, loaded + BOOT_HEADER_SIZE, h.text_len, BOOT_BLOCK_MAX);
    if (b < 0) {
      Say(msg, "Error compressing Boot Image.");
      image->clear();
      return false;
    }
    h.text_len = static_cast<uint32_t>(b);
    h.text_sum = Sum(image->data() + BOOT_HEADER_SIZE, h.text_len);
    Put_header(image, h);
    Say(msg, "Boot Image created (%dK).", Kib(image->size()));
    return true;
  }
  Say(msg, "ERROR: Invalid image type (%d).", kind);
  return false;
}

bool Build_image(std::vector<uint8_t>* image, const char* path, std::string* msg, int kind) {
  image->clear();
  uint32_t capacity = 0;
  // The bound fits what the records decode to: a finished image for compressed input, the unpacked
  // segments for the other kinds.
  switch (kind) {
    case LOAD_KIND_CMOT: capacity = APP_IMAGE_MAX; break;
    case LOAD_KIND_APP_MOT: capacity = APP_LOAD_MAX; break;
    case LOAD_KIND_BOOT_MOT: capacity = BOOT_LOAD_MAX; break;
    default: Say(msg, "ERROR: Invalid image type (%d).", kind); return false;
  }
  const int h = File_open(path, FILE_RDONLY);
  if (h < 0) {
    Say(msg, "ERROR: Could not open input file (%s).", path);
    return false;
  }
  srec_loader l{};
  if (!Srec_load_start(&l, kind, capacity)) {
    File_close(h);
    Say(msg, "ERROR: Could not prepare Image buffer.");
    return false;
  }
  std::vector<uint8_t> chunk(SREC_CHUNK);
  // An empty msg means that no reason has been given yet; the test near the end relies on it to
  // choose the fallback message.
  msg->clear();
  bool ok = !Cancelled(msg);
  while (ok) {
    const int n = File_read(h, chunk.data(), static_cast<int>(chunk.size()));
    if (n < 0) {
      Say(msg, "ERROR: Could not read input file (%s).", path);
      ok = false;
      break;
    }
    if (n == 0) break;
    // No message is set here, because the loader keeps its reason in l.error, which is reported
    // after the finish.
    if (Srec_load_feed(&l, chunk.data(), static_cast<size_t>(n)) != 0) {
      ok = false;
      break;
    }
    if (Cancelled(msg)) ok = false;
  }
  File_close(h);
  if (ok && Cancelled(msg)) ok = false;
  // The finish call stands first so that it runs after a failure or cancel too; its result matters
  // only while ok still holds.
  if (!Srec_load_finish(&l, ok) && ok) ok = false;
  // A loader error takes precedence over anything already in msg. A line number of 0 means the
  // error belongs to no line.
  if (!l.error.empty()) {
    if (l.error_line) {
      Say(msg, "Error processing S-record stream (%s line %d: %s).", path, l.error_line,
          l.error.c_str());
    } else {
      Say(msg, "Error processing S-record stream (%s: %s).", path, l.error.c_str());
    }
    return false;
  }
  if (!ok) {
    if (msg->empty()) Say(msg, "Error finishing up (%s: no data records).", path);
    return false;
  }
  if (!Image_from_load(image, &l, kind, path, msg)) return false;
  // A cancel this late discards the finished image, so a false return never leaves one behind.
  if (Cancelled(msg)) {
    image->clear();
    return false;
  }
  return true;
}

bool Read_image_file(std::vector<uint8_t>* image, const char* path, uint32_t max,
                     std::string* msg) {
  image->clear();
  const int h = File_open(path, FILE_RDONLY | FILE_BINARY);
  if (h < 0) {
    Say(msg, "ERROR: Could not open input file (%s).", path);
    return false;
  }
  // One byte more than the most an image may have tells a longer file.
  image->resize(uint64_t{max} + 1);
  size_t have = 0;
  for (;;) {
    // A read may return less than asked, so the loop goes on from have. A file longer than max
    // still returns true, with image holding max + 1 bytes and msg untouched; the caller has to
    // compare the size.
    const int n = File_read(h, image->data() + have, static_cast<int>(image->size() - have));
    if (n <= 0) break;
    have += static_cast<size_t>(n);
    if (have == image->size()) break;
  }
  File_close(h);
  image->resize(have);
  return true;
}

bool Csi_to_mot(std::string* out, const std::vector<uint8_t>& image, const char* name,
                uint32_t expected_tag, std::string* msg) {
  out->clear();
  if (expected_tag != APP_IMAGE_TAG && expected_tag != BOOT_IMAGE_TAG) {
    Say(msg, "ERROR: Invalid image type (%d).", static_cast<int>(expected_tag));
    return false;
  }
  // The tag is compared first so that a mix-up of App and Boot gets its own message instead of the
  // general one for an invalid image.
  if (Wrong_kind(image, expected_tag, msg) || Cancelled(msg)) return false;
  const fw_header h = Image_header(image);
  if (expected_tag == BOOT_IMAGE_TAG) {
    std::vector<uint8_t> block;
    if (!Check_boot(image, name, msg, &block) || Cancelled(msg)) return false;
    if (!Write_srecords(out, BOOT_MOT_MAX, block.data(), block.size(), true, h.load_addr, true,
                        h.load_addr, false)) {
      Say(msg, "Error building App .mot.");
      return false;
    }
  } else {
    std::vector<uint8_t> text, data;
    if (!Check_app(image, name, true, msg, &text, &data) || Cancelled(msg)) return false;
    if (!Write_srecords(out, APP_MOT_MAX, text.data(), text.size(), true, h.load_addr, true, 0,
                        false)) {
      Say(msg, "Error building App .mot text%s.", h.data_addr ? "" : " & data");
      return false;
    }
    if (Cancelled(msg)) return false;
    // The text records count against the same APP_MOT_MAX. This call is made without a data
    // segment too; data is then empty and the address 0.
    if (!Write_srecords(out, APP_MOT_MAX - out->size(), data.data(), data.size(), true, h.data_addr,
                        false, h.load_addr, false)) {
      Say(msg, "Error building App .mot data.");
      // The text records are already in out, and half an application must not be handed back.
      out->clear();
      return false;
    }
  }
  if (Cancelled(msg)) {
    out->clear();
    return false;
  }
  // Success leaves msg empty, which also removes any text the caller had in it.
  msg->clear();
  return true;
}

bool Csi_to_cmot(std::string* out, const std::vector<uint8_t>& image, const char* name,
                 std::string* msg) {
  out->clear();
  if (Wrong_kind(image, APP_IMAGE_TAG, msg) || Cancelled(msg)) return false;
  // With no outputs given, the blocks are unpacked only to prove them whole; the records below
  // carry the compressed bytes as they stand in the image.
  if (!Check_app(image, name, true, msg, nullptr, nullptr) || Cancelled(msg)) return false;
  const fw_header h = Image_header(image);
  const uint8_t* t = image.data() + APP_HEADER_SIZE;
  if (!Write_srecords(out, CMOT_MAX, t, h.text_len, false, h.load_addr, true, 0, false)) {
    Say(msg, "Error building App .cmot text%s.", h.data_addr ? "" : " & data");
    return false;
  }
  if (!Write_srecords(out, CMOT_MAX - out->size(), t + h.text_len, h.data_len, false, h.data_addr,
                      false, h.load_addr, true)) {
    Say(msg, "Error building App .cmot data.");
    out->clear();
    return false;
  }
  if (Cancelled(msg)) {
    out->clear();
    return false;
  }
  msg->clear();
  return true;
}
