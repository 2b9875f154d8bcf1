# mervolt_add_asset_table(<target> DIST_DIR <dir> [FILES <files...>] [DEPENDS <targets...>])
#
# Generates the embedded asset table from every file of DIST_DIR and builds it
# into the static library <target>, whose header is "embedded_assets.hpp".
# FILES lists the folder's files when another target makes them; otherwise the
# folder is globbed. DEPENDS names targets that must run first.
include_guard(GLOBAL)
include(MervoltPrerequisites)

function(mervolt_add_asset_table target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIST_DIR" "FILES;DEPENDS")
  if(NOT arg_DIST_DIR)
    message(FATAL_ERROR "mervolt_add_asset_table(${target}): DIST_DIR is required")
  endif()

  if(TARGET mervolt_asset_table_gen)
    set(generator $<TARGET_FILE:mervolt_asset_table_gen>)
    set(generator_dependency mervolt_asset_table_gen)
  elseif(EXISTS "${MERVOLT_HOST_ASSET_TABLE_GEN}" AND NOT IS_DIRECTORY "${MERVOLT_HOST_ASSET_TABLE_GEN}")
    set(generator ${MERVOLT_HOST_ASSET_TABLE_GEN})
    set(generator_dependency ${MERVOLT_HOST_ASSET_TABLE_GEN})
  else()
    # Without a table the program would have no page: never a quiet skip.
    mervolt_stop("no asset table generator for ${target} ('${MERVOLT_HOST_ASSET_TABLE_GEN}'): a cross \
build needs -DMERVOLT_HOST_ASSET_TABLE_GEN=<a natively built mervolt_asset_table_gen>")
  endif()

  set(dist_files ${arg_FILES})
  if(NOT dist_files)
    file(GLOB_RECURSE dist_files CONFIGURE_DEPENDS ${arg_DIST_DIR}/*)
  endif()

  set(output_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  add_custom_command(
    OUTPUT ${output_dir}/embedded_assets.hpp ${output_dir}/embedded_assets.cpp
    COMMAND ${generator} ${arg_DIST_DIR} ${output_dir}
    DEPENDS ${generator_dependency} ${dist_files} ${arg_DEPENDS}
    COMMENT "Generating the asset table ${target} from ${arg_DIST_DIR}"
    VERBATIM)

  add_library(${target} STATIC ${output_dir}/embedded_assets.cpp ${output_dir}/embedded_assets.hpp)
  target_include_directories(${target} PUBLIC ${output_dir})
  target_link_libraries(${target} PUBLIC mervolt_shell_assets)
  if(arg_DEPENDS)
    add_dependencies(${target} ${arg_DEPENDS})
  endif()
endfunction()
