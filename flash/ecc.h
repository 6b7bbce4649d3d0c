// Error-correcting codes of a NAND page: two bytes over its 512 data bytes
// (one bit corrected, two detected) and two bytes over the first 14 bytes of
// its 16-byte spare area.
#pragma once
#include <cstdint>

// Results of the checks.
enum : int { ECC_OK = 0, ECC_CORRECTED = 1, ECC_CODE_ERROR = 2, ECC_UNCORRECTABLE = 3 };

void Ecc_main(const uint8_t* data, uint8_t* code);
// Checks data against its stored code; a single wrong data bit is flipped back.
int Ecc_correct(uint8_t* data, const uint8_t* stored);
void Ecc_spare(const uint8_t* spare, uint8_t* code);
// ECC_CODE_ERROR here: the error lies outside the 14 covered bytes.
int Ecc_spare_check(uint8_t* spare, const uint8_t* stored);
