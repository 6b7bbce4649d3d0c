// The key sequences that open and close the service screens, and the codes
// behind them. Both sequences begin with the service key (143) and go on with
// five digit keys: the first with a code derived from the date (or nothing
// more with ShortAltSeq), the second with the fixed service code of the
// settings file. Neither the fixed code nor the database-clearing code has a
// built-in value: each comes from section "Zud AD" of the settings file, and
// neither is ever printed.
#pragma once
#include <cstdint>

constexpr int SVC_SERVICE_KEY = 143;
constexpr int SVC_SEQ_END = -999;
constexpr int SVC_SEQ_LEN = 7;  // the service key, five digits, the end

// The two sequences and how far each was typed; Svc_code_state_reset puts
// them back as at start (Make_service_code fills the digits).
struct svc_code_rec {
  // [0] the date sequence, [1] the service-code sequence (only its end mark
  // while there is no service code).
  int key_seq_alt[2][SVC_SEQ_LEN] = {{SVC_SERVICE_KEY, 0, 0, 0, 0, 0, SVC_SEQ_END}, {SVC_SEQ_END}};
  int key_idx_alt[2] = {0, 0};  // position reached in each sequence
};
extern svc_code_rec svc_code_state;
void Svc_code_state_reset();

// Fills the digit slots of both sequences: the date code now, the service
// code from the settings file.
void Make_service_code();
// The five-digit code of the first sequence for the current date.
long Service_access_code();
// Follows both sequences with a key; true when one completed (both restart).
bool Alt_mode_key(int key);
// A sequence is part way through.
bool Alt_mode_half_entered();

// The settings' codes, 0..99999, or -1 while unset or not five digits (a bad
// value gives one log line when it is first read).
int32_t Service_code_setting();
int32_t Clear_db_code_setting();
// Reads both settings again at their next use (a changed settings file).
void Forget_service_codes();
