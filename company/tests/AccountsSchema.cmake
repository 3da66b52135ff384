# The accounts layer of the company database: keys, generators, payroll cascades and the ledger views.
zentu_test(company_accounts_schema_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AccountsSchemaFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccountsSchemaTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LedgerViewsTest.cpp
  DEPENDS testkit platform_db Qt6::Sql)
