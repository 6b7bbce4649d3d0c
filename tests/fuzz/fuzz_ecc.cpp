// Correction of a NAND page and its spare area against stored codes that are
// read from the device, so any of them: never a write outside the page, and
// a page with one flipped bit always comes back whole.
#include <cstdlib>
#include <cstring>

#include "flash/ecc.h"

namespace {

constexpr size_t PAGE = 512, SPARE = 16;

}  // namespace

// Input: 512 data bytes, 2 stored main code bytes, 16 spare bytes, 2 stored
// spare code bytes, then 2 bytes naming a bit to flip in a known-good copy.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t in[PAGE + 2 + SPARE + 2 + 2] = {};
  memcpy(in, data, size < sizeof in ? size : sizeof in);
  uint8_t page[PAGE], code[2], spare[SPARE], scode[2];
  memcpy(page, in, PAGE);
  memcpy(code, in + PAGE, 2);
  memcpy(spare, in + PAGE + 2, SPARE);
  memcpy(scode, in + PAGE + 2 + SPARE, 2);
  const int flip = (in[PAGE + 2 + SPARE + 2] << 8 | in[PAGE + 2 + SPARE + 3]) % (PAGE * 8);

  const int r = Ecc_correct(page, code);
  if (r < ECC_OK || r > ECC_UNCORRECTABLE) abort();
  const int s = Ecc_spare_check(spare, scode);
  if (s < ECC_OK || s > ECC_UNCORRECTABLE) abort();

  // The data as read, with its own code and one bit flipped.
  uint8_t good[PAGE], bad[PAGE], own[2];
  memcpy(good, in, PAGE);
  Ecc_main(good, own);
  memcpy(bad, good, PAGE);
  bad[flip >> 3] ^= static_cast<uint8_t>(1 << (flip & 7));
  if (Ecc_correct(bad, own) != ECC_CORRECTED || memcmp(bad, good, PAGE) != 0) abort();

  uint8_t sgood[SPARE], sown[2];
  memcpy(sgood, in + PAGE + 2, SPARE);
  Ecc_spare(sgood, sown);
  memcpy(spare, sgood, SPARE);
  const int sflip = flip % (14 * 8);
  spare[sflip >> 3] ^= static_cast<uint8_t>(1 << (sflip & 7));
  if (Ecc_spare_check(spare, sown) != ECC_CORRECTED || memcmp(spare, sgood, SPARE) != 0) abort();
  return 0;
}
