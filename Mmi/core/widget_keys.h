// The widgets' share of the key path: the grid, the page bar and the keypad
// test take the keys meant for them before the key dispatcher does.
#pragma once

// Key path hooks: each returns true when a widget took the key.
bool Widget_test_key(int key);  // the keypad test takes every key first
bool Widget_move_key(int dir);  // cursor directions 0..3, 150, 152
bool Widget_enter_key();        // Enter on a grid or page-bar field
bool Widget_page_key(int dir);  // PgUp (1) and PgDn (3) page the grid
bool Widget_edit_key(int key);  // +/- and 20 on a read-only grid field
// Records a key press of the keypad test, redraws and says so on row 23
// once every key was pressed; false for keys outside 1..127 (normal handling
// goes on).
bool Keypad_test_key(int key);
