# The screen-object tables are generated from the text sources of Mmi/ by
# tools/gen_mmi.py (objects, phrases, lists, icons, glyph list, screens), once at
# configure time so the headers exist from the first build on, and again
# whenever a source changes. Screen functions are found in the folder's code;
# the stored defaults the value initialisers copy from phrases are checked too.
file(GLOB_RECURSE QX_MMI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/Mmi/*.txt
  ${CMAKE_SOURCE_DIR}/Mmi/*.tbl
  ${CMAKE_SOURCE_DIR}/Mmi/*.scr
  ${CMAKE_SOURCE_DIR}/Mmi/*.cpp
  ${CMAKE_SOURCE_DIR}/Database/parms/*.tbl
  ${CMAKE_SOURCE_DIR}/Database/image/initialisers_*.cpp)
set(QX_MMI_OUT_DIR ${QX_GEN_DIR}/Mmi)
set(QX_MMI_OUTPUTS ${QX_MMI_OUT_DIR}/mmi_tables.cpp ${QX_MMI_OUT_DIR}/mmi_ids.h
  ${QX_MMI_OUT_DIR}/screens_dump.txt)
set(QX_MMI_COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_mmi.py
  --src ${CMAKE_SOURCE_DIR}/Mmi --out ${QX_MMI_OUT_DIR})

qx_generate_missing("The screen-object source" OUTPUTS ${QX_MMI_OUT_DIR}/mmi_ids.h
  COMMAND ${QX_MMI_COMMAND})

add_custom_command(
  OUTPUT ${QX_MMI_OUTPUTS}
  COMMAND ${QX_MMI_COMMAND}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_mmi.py ${CMAKE_SOURCE_DIR}/tools/screens/parse.py
    ${CMAKE_SOURCE_DIR}/tools/screens/rules.py
    ${CMAKE_SOURCE_DIR}/tools/screens/cursor_rules.py ${CMAKE_SOURCE_DIR}/tools/screens/value_rules.py
    ${CMAKE_SOURCE_DIR}/tools/list_texts.py ${QX_MMI_SOURCES}
  COMMENT "Generating the screen-object tables"
  VERBATIM)
add_custom_target(qx_mmi_gen DEPENDS ${QX_MMI_OUTPUTS})
list(APPEND QX_EXTRA_SOURCES ${QX_MMI_OUT_DIR}/mmi_tables.cpp)

# The display fonts, from the misc-fixed bitmap fonts of the xfonts-base
# package (tools/install-deps installs it), in the glyph order of the display
# character set and of the double-byte list.
set(QX_FONT_OUT ${QX_GEN_DIR}/Mmi/lcd_font_data.cpp)
set(QX_FONT_DBL ${CMAKE_SOURCE_DIR}/Mmi/charset/dbcs.txt)
add_custom_command(
  OUTPUT ${QX_FONT_OUT}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_font.py
    --dbl ${QX_FONT_DBL} --out ${QX_FONT_OUT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_font.py ${CMAKE_SOURCE_DIR}/tools/gen_output.py ${QX_FONT_DBL}
  COMMENT "Generating the display fonts"
  VERBATIM)
list(APPEND QX_EXTRA_SOURCES ${QX_FONT_OUT})

# The icon images, from the text source in Bmp/, for the icon records.
set(QX_ICON_OUT ${QX_GEN_DIR}/Mmi/icon_bits.cpp)
add_custom_command(
  OUTPUT ${QX_ICON_OUT}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_icons.py
    --src ${CMAKE_SOURCE_DIR}/Bmp/icons.txt --mmi ${CMAKE_SOURCE_DIR}/Mmi --out ${QX_ICON_OUT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_icons.py ${CMAKE_SOURCE_DIR}/tools/gen_output.py
    ${CMAKE_SOURCE_DIR}/Bmp/icons.txt
    ${CMAKE_SOURCE_DIR}/Mmi/icons.txt ${CMAKE_SOURCE_DIR}/Mmi/objects/objects.txt
  COMMENT "Generating the icon images"
  VERBATIM)
list(APPEND QX_EXTRA_SOURCES ${QX_ICON_OUT})

function(qx_Mmi_post)
  add_dependencies(qx_Mmi qx_mmi_gen)
  target_link_libraries(qx_Mmi PUBLIC ZLIB::ZLIB)
endfunction()
