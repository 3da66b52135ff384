#pragma once
// TABNLookupForm ("ABN Lookup"): what the business register holds for a business number, shown
// for the user to take into the party. "Update Master" hands back the organisation's name, state
// and post code as the boxes hold them (the user may edit them first); "&Close" hands back nothing.
#include "accounts/core/PartyServices.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct ABRPayloadSearchResults;

class TABNLookupForm : public QDialog
{
    Q_OBJECT
public:
    explicit TABNLookupForm(QWidget* parent = nullptr);

    QLineEdit *edtOrganisationName, *edtEntityDescription, *edtASICNumber, *edtState, *edtStatus, *edtPostCode,
        *edtEffectiveFrom;
    QPlainTextEdit* memUsageStatement;
    QPushButton *btnUpdateMaster, *CloseBtn;
    TPartyDetails PDetails;

    // Fills the boxes from the first entry of each list of the answer.
    void ShowResults(const ABRPayloadSearchResults& results);
    void btnUpdateMasterClick();
    void CloseBtnClick();
};

// Asks the register for the number and shows the answer modally; the details are always
// overwritten with the screen's record (empty after "&Close" or a failure). Failures of the
// register, and an answer that holds no entry, are raised with the register's words.
void LookupABN(const QString& abn, TPartyDetails& details);
