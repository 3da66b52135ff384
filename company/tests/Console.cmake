# The SQL console and the report template manager, opened in the whole program on a scratch company.
find_package(Qt6 REQUIRED COMPONENTS Test)
zentu_test(company_console_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SysQueryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportCentralTest.cpp
  DEPENDS company testkit testkit_program Qt6::Sql Qt6::Widgets Qt6::Test)
