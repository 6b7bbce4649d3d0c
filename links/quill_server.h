// The request server (Quill): one request in one packet {u8 node, u8, u16
// word, u16 sub-code, u16 length, data}, header little-endian, answered in
// place. Until the handlers of the sub-codes are built every request is
// served as the refused request (sub-code 0, no answer bytes).
#pragma once
#include <cstdint>

constexpr int QUILL_HEADER = 8;
constexpr int QUILL_DATA_MAX = 520;

extern uint8_t quill_lang;

// Serves the request of requester (node * 256 + task) in packet; returns
// the answer's total length (answer bytes + 8).
uint16_t Quill_request(uint16_t requester, uint8_t* packet);
// Writes the header of an answer: node byte kept, total, sub-code, length.
void Quill_answer_header(uint8_t* packet, uint16_t subcode, uint16_t answer_len);
