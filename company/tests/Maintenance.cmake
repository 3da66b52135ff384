# The shipping data maintenance, the company details and the transaction log, each opened from
# its form number in the real main window signed in to a scratch company.
zentu_test(company_maintenance_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ShippingMaintenanceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompanyDetailsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TransLogTest.cpp
  DEPENDS company testkit testkit_program Qt6::Sql Qt6::Widgets)
