# The firmware image converters compress and unpack with zlib.
function(qx_service_post)
  target_link_libraries(qx_service PUBLIC ZLIB::ZLIB)
endfunction()
