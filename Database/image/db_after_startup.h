// The post-start fix-ups: runtime state derived from stored parameters at the
// end of every database start-up.
#pragma once

// Formula conversion, runtime tables, calculated points' board points, the
// alarm flags and relays, the node count, the logged points and the task
// statistics.
void Db_after_startup();
// Brings formulas of an older formula version (cal_formula_version below 4)
// to the current line codes; converts at most once per program run.
void Cal_convert_formulas();
// Tests: the next Cal_convert_formulas may convert again.
void Cal_convert_reset();
// Writes every calculated point's value into the board point that represents
// it, unless the board point is overridden (status 2 or 5).
void Cal_sync_bp_values();
// Re-creates every configured logged point whose node type and parameter
// still fit, and deletes the others.
void Hist_recreate_ldps();
