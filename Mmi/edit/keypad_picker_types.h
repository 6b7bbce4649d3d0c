// The character picker's page geometry and the most codes it holds.
#pragma once

constexpr int PICKER_COLS = 14, PICKER_PAGE = 196;
constexpr int PICKER_MAX_CODES = 6 * PICKER_PAGE;  // 146 + 1019 codes, whole pages
