// User files of a device description slot: a site's own texts, defaults and
// flags laid over the description into the slot's working copy. The base
// copy is never changed, so dropping a user file is a restore of the base.
#pragma once

enum {
  UDF_APPLIED = 1,     // applied, or no user file named
  UDF_UNREADABLE = 3,  // unreadable, not a user file or not of this device
  UDF_REJECTED = 4,    // its contents were refused
};

// Applies the user file name (null: the slot's octl_generic_userfile) to slot
// 0..9. syst_file_err [3] holds slot + 1 while it loads and stays so when it
// fails; 0 after success or with no file ("none" or empty).
int Load_udf_file(int slot, const char* name);
// Parses the user file text in read_file_buffer (length bytes) into the
// working copy of slot: 0 applied, 3 refused with a view line, 128 device id
// or end tag missing. The working copy starts from the base copy.
int Parse_udf(int slot, int length);
// A user file name: plain, at most 17 characters, ending .udf (any case).
bool Device_user_file_name_ok(const char* name);
