# The types of each device alarm setup list, from alarms/alarm_lists.tbl (checked
# with the alarm type table by tools/gen_alarm_types.py): a header the list
# builders include. Made at configure time too, so it exists from the first
# build on.
set(QX_ALARM_LISTS_OUT ${QX_GEN_DIR}/alarms/alarm_lists.h)
set(QX_ALARM_LISTS_COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_alarm_types.py
  --src ${CMAKE_SOURCE_DIR}/alarms/alarm_types.tbl --parms ${CMAKE_SOURCE_DIR}/Database/parms
  --lists-out ${QX_ALARM_LISTS_OUT})
qx_generate_missing("The alarm list source" OUTPUTS ${QX_ALARM_LISTS_OUT}
  COMMAND ${QX_ALARM_LISTS_COMMAND})
add_custom_command(
  OUTPUT ${QX_ALARM_LISTS_OUT}
  COMMAND ${QX_ALARM_LISTS_COMMAND}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_alarm_types.py ${CMAKE_SOURCE_DIR}/tools/gen_dict.py
    ${CMAKE_SOURCE_DIR}/alarms/alarm_lists.tbl
    ${CMAKE_SOURCE_DIR}/alarms/alarm_types.tbl ${CMAKE_SOURCE_DIR}/alarms/alarm_classes.tbl
    ${CMAKE_SOURCE_DIR}/slib/task_ids.h ${QX_DICT_SOURCES}
  COMMENT "Generating the alarm setup lists"
  VERBATIM)
add_custom_target(qx_alarm_lists_gen DEPENDS ${QX_ALARM_LISTS_OUT})

function(qx_alarms_post)
  add_dependencies(qx_alarms qx_alarm_lists_gen)
endfunction()
