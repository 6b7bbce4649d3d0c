# The canvases draw with cairo and lay out text with Pango; only the canvas
# sources of this folder include their headers, so both stay private.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QX_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-png pangocairo)
# The GTK 3 back end (platform/gtk/) is a library of its own, qx_gtk, that
# only the program and its window tests link: the rest builds and runs
# without a toolkit. Without GTK it is left out (and the program runs
# headless), except on CI, where a missing GTK fails the configure.
list(FILTER _src EXCLUDE REGEX "/platform/gtk/")
if(DEFINED ENV{CI})
  pkg_check_modules(QX_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
else()
  pkg_check_modules(QX_GTK IMPORTED_TARGET gtk+-3.0)
endif()
function(qx_platform_post)
  target_link_libraries(qx_platform PRIVATE PkgConfig::QX_CAIRO)
  if(QX_GTK_FOUND AND NOT QX_FUZZ)
    file(GLOB _gtk_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/gtk/*.cpp)
    add_library(qx_gtk STATIC ${_gtk_src})
    target_link_libraries(qx_gtk PUBLIC qx_platform PRIVATE PkgConfig::QX_GTK)
  endif()
endfunction()
