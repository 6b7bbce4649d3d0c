// The modifier keys held (see ui_keys.h).
#include "platform/ui_keys.h"

namespace {
unsigned modifiers = 0;
}

void Set_key_modifiers(unsigned mods) { modifiers = mods & (KMOD_SHIFT | KMOD_CTRL); }
unsigned Key_modifiers() { return modifiers; }
