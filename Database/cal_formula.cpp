// Formula check, least form (see cal_formula.h): formulas are kept as they
// stand until the formula-line hook and its check are built.
#include "Database/cal_formula.h"

void Cal_check_formula(int) {}
