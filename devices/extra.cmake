# The field-node tables are generated from devices/octl_*.tbl by tools/gen_octl.py,
# which checks them against the parameter dictionary's source.
file(GLOB QX_OCTL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/devices/octl_*.tbl)
set(QX_OCTL_OUT ${QX_GEN_DIR}/devices/octl_tables.cpp)
add_custom_command(
  OUTPUT ${QX_OCTL_OUT}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_octl.py
    --src ${CMAKE_SOURCE_DIR}/devices --parms ${CMAKE_SOURCE_DIR}/Database/parms
    --out ${QX_GEN_DIR}/devices
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_octl.py ${CMAKE_SOURCE_DIR}/tools/gen_dict.py
    ${CMAKE_SOURCE_DIR}/slib/func_codes.h
    ${QX_OCTL_SOURCES} ${QX_DICT_SOURCES}
  COMMENT "Generating the field-node tables"
  VERBATIM)
list(APPEND QX_EXTRA_SOURCES ${QX_OCTL_OUT})
