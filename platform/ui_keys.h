// Keys of the host keyboard: virtual-key numbers (those of the classic window
// system) and the modifier keys held. An interactive host sets the modifiers
// as its key events arrive; tests set them directly.
#pragma once

enum : int {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_ESCAPE = 0x1B,
  VK_PRIOR = 0x21,  // Page Up
  VK_NEXT = 0x22,   // Page Down
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_0 = 0x30,  // digits 0x30..0x39, letters 0x41..0x5A
  VK_A = 0x41,
  VK_ADD = 0x6B,       // keypad +
  VK_SUBTRACT = 0x6D,  // keypad -
  VK_F1 = 0x70,        // F1..F12 are 0x70..0x7B
  VK_F10 = 0x79,
  VK_SCROLL = 0x91,
  VK_OEM_PLUS = 0xBB,   // main keyboard +
  VK_OEM_MINUS = 0xBD,  // main keyboard -
  VK_OEM_3 = 0xC0,      // the ` key
};

enum : unsigned { KMOD_SHIFT = 1, KMOD_CTRL = 2 };

void Set_key_modifiers(unsigned mods);
unsigned Key_modifiers();
