# The posting triggers and procedures of the carried company scripts and the balance rebuild
# screen, tested on real embedded databases.
zentu_test(company_posting_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PostingFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostingTriggersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BalanceRebuildTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RandomPostingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostingFaultsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostingProceduresTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShippingPostingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AcbalUpdateTest.cpp
  DEPENDS company testkit platform_db Qt6::Sql Qt6::Widgets)
