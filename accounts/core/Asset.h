#pragma once
// TAssetForm ("Asset"): the fixed-asset register. The rules are the asset sets' (AssetSets.h).
#include "accounts/core/SmallMaster.h"

class TAssetForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TAssetForm(QWidget* parent = nullptr);
    ~TAssetForm() override;

    QPushButton* btnDocuments;

    void btnNewClick();
    void btnSaveClick();
    // The attachments filed under the asset's account.
    void btnDocumentsClick();
};
