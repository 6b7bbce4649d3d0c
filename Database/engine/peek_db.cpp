// The database layer's variables for the memory viewer: the memory map over
// the stored image (the image itself is the viewer's first range).
#include "Database/engine/peek_db.h"

#include "Database/engine/db_map.h"

namespace {

const peek_reg regs[] = {
    PEEK_ARR(dbparm, sizeof dbparm, PT_BYTE),
};

}  // namespace

const peek_list db_peek_list = {regs, sizeof regs / sizeof regs[0]};
