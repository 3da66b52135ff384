#pragma once
// The bank accounts the screens offer: accounts whose level-3 group is of type "B", by name
// (AC_CODE, AC_NAME).
#include <QString>

inline const QString BankAccountsSql = QStringLiteral("SELECT M.AC_CODE, M.AC_NAME FROM ACMASTER M "
                                                      "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                                                      "WHERE L3.SUBGROUP_TYPE = 'B' ORDER BY M.AC_NAME");
