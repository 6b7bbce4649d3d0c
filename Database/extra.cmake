# The parameter dictionary is generated from Database/parms by tools/gen_dict.py.
# It runs once at configure time, so every library can include the generated
# headers from the first build on, and again whenever the source changes.
file(GLOB QX_DICT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/Database/parms/*.tbl
  ${CMAKE_SOURCE_DIR}/Database/parms/*.def
  ${CMAKE_SOURCE_DIR}/Database/parms/*.lst)
set(QX_DICT_OUT_DIR ${QX_GEN_DIR}/Database)
set(QX_DICT_OUTPUTS
  ${QX_DICT_OUT_DIR}/dict_tables.cpp
  ${QX_DICT_OUT_DIR}/pnums.h
  ${QX_DICT_OUT_DIR}/dimkinds.h
  ${QX_GEN_DIR}/slib/point_types.h
  ${QX_DICT_OUT_DIR}/engine/dim_sizes.h
  ${QX_DICT_OUT_DIR}/engine/struct_defs.cpp
  ${QX_DICT_OUT_DIR}/vkind_ids.h)
set(QX_DICT_COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_dict.py
  --src ${CMAKE_SOURCE_DIR}/Database/parms --out ${QX_DICT_OUT_DIR}
  --types-out ${QX_GEN_DIR}/slib/point_types.h)

qx_generate_missing("The parameter definition source" OUTPUTS ${QX_DICT_OUTPUTS}
  COMMAND ${QX_DICT_COMMAND})

add_custom_command(
  OUTPUT ${QX_DICT_OUTPUTS}
  COMMAND ${QX_DICT_COMMAND}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_dict.py ${QX_DICT_SOURCES}
  COMMENT "Generating the parameter dictionary"
  VERBATIM)
add_custom_target(qx_dict_gen DEPENDS ${QX_DICT_OUTPUTS})
list(APPEND QX_EXTRA_SOURCES ${QX_DICT_OUT_DIR}/dict_tables.cpp
  ${QX_DICT_OUT_DIR}/engine/struct_defs.cpp)

function(qx_Database_post)
  add_dependencies(qx_Database qx_dict_gen)
endfunction()

# The analog value-type tables of older databases, compiled from
# Database/vtype_tables.tbl whenever it changes.
set(QX_VTYPE_OUT ${QX_GEN_DIR}/Database/vtype_tables.cpp)
add_custom_command(
  OUTPUT ${QX_VTYPE_OUT}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_vtype_tables.py
    --src ${CMAKE_SOURCE_DIR}/Database/vtype_tables.tbl --out ${QX_VTYPE_OUT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_vtype_tables.py ${CMAKE_SOURCE_DIR}/Database/vtype_tables.tbl
  COMMENT "Compiling the analog value-type tables"
  VERBATIM)
list(APPEND QX_EXTRA_SOURCES ${QX_VTYPE_OUT})

# The alarm type and class tables, from their sources in alarms/ (checked
# against the dictionary source and the task ids: an unknown parameter,
# dimension, point type or task name stops the build).
# The types' names (Database/engine/alarm_ids.h) are made at configure time
# too, so every library can include them from the first build on.
set(QX_ALARM_TYPES_OUT ${QX_DICT_OUT_DIR}/alarm_types.cpp)
set(QX_ALARM_IDS_OUT ${QX_DICT_OUT_DIR}/engine/alarm_ids.h)
set(QX_ALARM_TYPES_COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_alarm_types.py
  --src ${CMAKE_SOURCE_DIR}/alarms/alarm_types.tbl --parms ${CMAKE_SOURCE_DIR}/Database/parms
  --out ${QX_ALARM_TYPES_OUT} --ids-out ${QX_ALARM_IDS_OUT})
qx_generate_missing("The alarm type source" OUTPUTS ${QX_ALARM_TYPES_OUT} ${QX_ALARM_IDS_OUT}
  COMMAND ${QX_ALARM_TYPES_COMMAND})
add_custom_command(
  OUTPUT ${QX_ALARM_TYPES_OUT} ${QX_ALARM_IDS_OUT}
  COMMAND ${QX_ALARM_TYPES_COMMAND}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_alarm_types.py ${CMAKE_SOURCE_DIR}/tools/gen_dict.py
    ${CMAKE_SOURCE_DIR}/alarms/alarm_types.tbl ${CMAKE_SOURCE_DIR}/alarms/alarm_classes.tbl ${CMAKE_SOURCE_DIR}/slib/task_ids.h
    ${QX_DICT_SOURCES} ${QX_DICT_OUTPUTS}
  COMMENT "Generating the alarm type table"
  VERBATIM)
list(APPEND QX_EXTRA_SOURCES ${QX_ALARM_TYPES_OUT})

# The calculated-point code table, compiled from Database/cal_codes.tbl by
# tools/gen_cal_codes.py whenever the table changes.
set(QX_CAL_CODES_OUT ${QX_GEN_DIR}/Database/cal_codes.cpp)
add_custom_command(
  OUTPUT ${QX_CAL_CODES_OUT}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_cal_codes.py
    --src ${CMAKE_SOURCE_DIR}/Database/cal_codes.tbl --out ${QX_CAL_CODES_OUT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_cal_codes.py ${CMAKE_SOURCE_DIR}/Database/cal_codes.tbl
  COMMENT "Compiling the calculated-point code table"
  VERBATIM)
list(APPEND QX_EXTRA_SOURCES ${QX_CAL_CODES_OUT})

# The program's build time (syst_software_time): SOURCE_DATE_EPOCH when the
# configure sees it (the reproducible-builds convention; tools/run-tests sets
# it), so two builds of one tree store the same; otherwise the compiler's date
# and time of the file. Read at configure time: configure again to change it.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$" OR "$ENV{SOURCE_DATE_EPOCH}" GREATER 4102444799)
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970 up to 2099: $ENV{SOURCE_DATE_EPOCH}")
  endif()
  set(QX_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
  set_source_files_properties(${CMAKE_SOURCE_DIR}/Database/image/db_build_time.cpp PROPERTIES
    COMPILE_DEFINITIONS QX_SOURCE_DATE_EPOCH=${QX_SOURCE_DATE_EPOCH})
else()
  unset(QX_SOURCE_DATE_EPOCH)
endif()
