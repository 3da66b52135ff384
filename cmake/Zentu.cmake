# Helpers shared by every folder: one static library per folder, one test binary per tests/ folder.

# A build of its own under AddressSanitizer and UndefinedBehaviorSanitizer (the CI's sanitizer job):
# a read or write past memory, a use after free or undefined behaviour stops the test that does it.
option(ZENTU_SANITIZE "Build with -fsanitize=address,undefined" OFF)
if(ZENTU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Two precompiled headers serve the whole tree: one for the libraries and the program, one for the
# test binaries (it adds GoogleTest). Reading the headers of Qt's widgets and SQL modules costs more
# than compiling most of our files, so they are read once per build, not once per file or target.
# The headers' targets take only the include folders of those modules, not their definitions: the
# compiler refuses a precompiled header made with a macro that the file using it lacks.
set(ZENTU_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <limits> <map> <memory> <optional> <set>
  <stdexcept> <string> <vector>
  <QtCore/QByteArray> <QtCore/QDate> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile>
  <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QJsonArray> <QtCore/QJsonDocument>
  <QtCore/QJsonObject> <QtCore/QObject> <QtCore/QPointer> <QtCore/QRegularExpression>
  <QtCore/QSet> <QtCore/QString> <QtCore/QStringList> <QtCore/QTemporaryDir> <QtCore/QTimer>
  <QtCore/QVariant>
  <QtGui/QAction> <QtGui/QColor> <QtGui/QFont> <QtGui/QImage> <QtGui/QKeyEvent> <QtGui/QPainter>
  <QtWidgets/QApplication> <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QDialog>
  <QtWidgets/QFormLayout> <QtWidgets/QHBoxLayout> <QtWidgets/QHeaderView> <QtWidgets/QLabel>
  <QtWidgets/QLineEdit> <QtWidgets/QMenu> <QtWidgets/QPushButton> <QtWidgets/QTabWidget>
  <QtWidgets/QTableView> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>
  <QtSql/QSqlDatabase> <QtSql/QSqlError> <QtSql/QSqlQuery> <QtSql/QSqlRecord>)

# Written only when its text changes: a rewritten file would be newer than every precompiled
# header, and a second configure would rebuild the whole tree.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/zentu_pch.cpp CONTENT "// the precompiled headers' own file\n")

# zentu_pch_target(<target> HEADERS ... [LINK ...])
function(zentu_pch_target target)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
  add_library(${target} OBJECT ${PROJECT_BINARY_DIR}/zentu_pch.cpp)
  target_link_libraries(${target} PRIVATE Qt6::Core ${ARG_LINK})
  foreach(module Gui Widgets Sql)
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

zentu_pch_target(zentu_pch HEADERS ${ZENTU_PCH_HEADERS})
zentu_pch_target(zentu_test_pch HEADERS ${ZENTU_PCH_HEADERS} <gtest/gtest.h> LINK GTest::gtest)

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
  target_precompile_headers(${target} REUSE_FROM zentu_pch)
  zentu_warnings(${target})
endfunction()

# zentu_test(<target> SOURCES ... [DEPENDS ...]) builds one test binary, run by CTest as one entry
# so that fixtures shared by a binary (a scratch company database) are made once per run.
function(zentu_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE testkit_main ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  target_precompile_headers(${target} REUSE_FROM zentu_test_pch)
  zentu_warnings(${target})
  zentu_top_folder(label)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES LABELS ${label} TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
