// The audit trail: the screen lines around an edited field captured before
// its put, written with the new value, the time and the user as an entry in
// the ring of 11-byte blocks of the database.
#pragma once
#include <cstdint>

#include "Mmi/edit/audit_trail_types.h"

void Capture_audit_screen();
void Capture_audit_grid();
// 0 when nothing was written.
int Write_audit_entry();
void Audit_phrase(int phrase, int32_t arg, const char* second);
void Audit_lines(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5);
void Set_audit_value_line(int phrase, const char* text);
// The body bytes of one language's lines (at most max); returns the length.
int Encode_audit_lines(uint8_t* out, int max, int lang);
// The entry's date and time (header bytes year, month, day, hour, minute)
// in the unit's formats; dst holds DATE_TEXT_SIZE bytes.
void Format_audit_time(char* dst, const uint8_t* date, int width);

void Page_circular_list();

// Installs the capture and the writer into the put dispatch.
void Audit_install();

// Readers of the ring; they stop at its bounds and at the next entry.
int Next_audit_entry(int block);
int Prev_audit_entry(int block);
int Get_newest_audit_entry();
int Get_oldest_audit_entry();
int Get_audit_view_entry();
int Find_audit_entry(int number);
int Get_audit_number(const uint8_t* block);
int Audit_entry_rows(int block);
int Extend_audit_span_next(int block);
int Extend_audit_span_prev(int block);
