# The window icon's pixels, decoded at build time from the 32-pixel icon file
# into a small library: mervolt_icon_pixels (header "icon_pixels.hpp").
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(mervolt_add_icon_pixels target icon)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(script ${PROJECT_SOURCE_DIR}/tools/icons/icon_pixels.py)
  add_custom_command(
    OUTPUT ${out}/icon_pixels.hpp ${out}/icon_pixels.cpp
    COMMAND Python3::Interpreter ${script} ${icon} ${out}
    DEPENDS ${script} ${icon}
    COMMENT "Decoding the window icon from ${icon}"
    VERBATIM)
  add_library(${target} STATIC ${out}/icon_pixels.cpp ${out}/icon_pixels.hpp)
  target_include_directories(${target} PUBLIC ${out})
endfunction()
