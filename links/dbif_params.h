// The parameter file params.pqx in the database directory, in both roles:
// the unit description with its NUL, then the save stream of a list of
// parameters in whole 528-byte blocks. DB_SAVE_PARAMS (902) writes the
// listed parameters (through a temporary file, so a failure keeps the old
// one); DB_LOAD_PARAMS (903) checks the whole file first and only then
// loads it. Each answers in the request's buffer: a text and the result as
// its reply code.
#pragma once

struct msg_buf;

void Save_params_file(msg_buf* msg);
void Load_params_file(msg_buf* msg);

// Answers given so far and the result of the latest (0 done): a console
// request to this unit is answered before it returns, so the command can
// tell a failure; a request to another unit is answered later.
struct params_file_answers {
  unsigned count;
  int result;
};
extern params_file_answers params_answers;
void Params_answers_reset();
