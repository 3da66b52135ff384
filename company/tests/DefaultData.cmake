# The default rows of a new company from the carried scripts, tested on real embedded databases.
zentu_test(company_default_data_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DefaultDataTest.cpp
  DEPENDS testkit Qt6::Sql)
