# The calculated-point code table is compiled from control/cal_codes.tbl by
# tools/gen_cal_codes.py whenever the table changes.
set(QX_CAL_CODES_OUT ${QX_GEN_DIR}/control/cal_codes.cpp)
add_custom_command(
  OUTPUT ${QX_CAL_CODES_OUT}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_cal_codes.py
    --src ${CMAKE_SOURCE_DIR}/control/cal_codes.tbl --out ${QX_CAL_CODES_OUT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_cal_codes.py ${CMAKE_SOURCE_DIR}/control/cal_codes.tbl
  COMMENT "Compiling the calculated-point code table"
  VERBATIM)
list(APPEND QX_EXTRA_SOURCES ${QX_CAL_CODES_OUT})
