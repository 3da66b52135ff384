# The backup and restore wizards in the program, on real embedded databases.
zentu_test(company_backup_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BackupRestoreTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CloudClientTest.cpp
  DEPENDS company app_shell testkit testkit_program Qt6::Network Qt6::Sql Qt6::Widgets)
