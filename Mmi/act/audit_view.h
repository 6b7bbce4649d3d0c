// The audit trail viewer of 05-0201 and the user lines of 05-0101.
#pragma once

// Pages the view by the field's item offset (101..108 the line buttons, any
// other the user lines of the authorization screen).
void Scroll_audit_trail(int);
// Entry e (its header block) as view lines from line n (1..16) on, with the
// underscore line after it; the lines used, 0 when it does not fit or e is
// not an entry.
int Format_audit_entry_lines(int e, int n);
// The 18 view lines of the current view (the screen's enter function).
void Init_audit_trail(int);
