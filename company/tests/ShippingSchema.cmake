# The shipping layer of the carried company scripts, tested on real embedded databases.
zentu_test(company_shipping_schema_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShippingSchemaTest.cpp
  DEPENDS testkit Qt6::Sql)
