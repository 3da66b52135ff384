# Helpers shared by every folder: one static library per folder, one test binary per tests/ folder.

set(ZENTU_PCH_HEADERS
  <algorithm> <cstdint> <functional> <map> <memory> <optional> <stdexcept> <string> <vector>
  <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QObject>)

function(zentu_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZENTU_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The label of a test is the top folder of the code it tests (platform, app, company, ...).
function(zentu_top_folder out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top "${rel}")
  set(${out} ${top} PARENT_SCOPE)
endfunction()

# zentu_library(<target> SOURCES ... [DEPENDS ...])
function(zentu_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Qt6::Core ${ARG_DEPENDS})
  target_precompile_headers(${target} PRIVATE ${ZENTU_PCH_HEADERS})
  zentu_warnings(${target})
endfunction()

# zentu_test(<target> SOURCES ... [DEPENDS ...]) builds one test binary, run by CTest as one entry
# so that fixtures shared by a binary (a scratch company database) are made once per run.
function(zentu_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE testkit_main ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  target_precompile_headers(${target} PRIVATE ${ZENTU_PCH_HEADERS} <gtest/gtest.h>)
  zentu_warnings(${target})
  zentu_top_folder(label)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES LABELS ${label} TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A build of its own under AddressSanitizer and UndefinedBehaviorSanitizer (the CI's sanitizer job):
# a read or write past memory, a use after free or undefined behaviour stops the test that does it.
option(ZENTU_SANITIZE "Build with -fsanitize=address,undefined" OFF)
if(ZENTU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
