# The canvases draw with cairo and lay out text with Pango; only the canvas
# sources of this folder include their headers, so both stay private.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QX_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-png pangocairo)
function(qx_platform_post)
  target_link_libraries(qx_platform PRIVATE PkgConfig::QX_CAIRO)
endfunction()
