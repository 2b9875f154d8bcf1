# Fails unless the page's package files carry the project's version.
#   cmake -DPROJECT_VERSION=1.2.0 -DPAGE_DIR=page -P check-version.cmake
foreach(file package.json package-lock.json)
  file(READ ${PAGE_DIR}/${file} text)
  string(JSON page_version ERROR_VARIABLE error GET "${text}" version)
  if(error)
    message(FATAL_ERROR "${file}: no version: ${error}")
  endif()
  if(NOT page_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} has version ${page_version}, the project ${PROJECT_VERSION}")
  endif()
endforeach()
