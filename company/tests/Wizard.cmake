# The new-company wizard, the database upgrades and the upgrade tool, on real embedded databases.
zentu_test(company_wizard_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CompanySetupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompanyWizardTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpgradesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpgradeToolTest.cpp
  DEPENDS company testkit Qt6::Sql Qt6::Widgets)
target_compile_definitions(company_wizard_test PRIVATE
  ZENTU_UPGRADES_DIR="${CMAKE_CURRENT_LIST_DIR}/../scripts/upgrades")

# An upgraded first-release database against a new company.
zentu_test(company_upgraded_schema_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UpgradedSchemaTest.cpp
  DEPENDS company testkit Qt6::Sql)
target_compile_definitions(company_upgraded_schema_test PRIVATE
  ZENTU_FIRST_RELEASE_DIR="${CMAKE_CURRENT_LIST_DIR}/data/first-release")
