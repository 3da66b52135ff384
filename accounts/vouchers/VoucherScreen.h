#pragma once
// TAcVoucherScreen: what every voucher screen over the accounting module's sets does as a tab. It
// is shown the first time its tab activates it (the tab may activate it before it was ever shown)
// and gives the module's sets back when it closes.
#include "app/base/AcBaseTrans.h"

class TAcVoucherScreen : public TAcBaseTransForm {
    Q_OBJECT
public:
    using TAcBaseTransForm::TAcBaseTransForm;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The screen's first showing, which sets opened_.
    virtual void showFirstTime() = 0;
    // Gives the module's sets back; also called from each screen's own destructor.
    virtual void releaseSets() = 0;

    bool opened_ = false;
};
