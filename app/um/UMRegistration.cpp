#include "app/um/UMRegistration.h"

#include "app/shared/FormRegistry.h"
#include "app/um/UM.h"

void RegisterUserManagerScreens(FormRegistry& forms)
{
    forms.Register(QStringLiteral("TUMForm"), [](QWidget* parent) -> QWidget* {
        auto* form = new TUMForm(parent);
        form->setWindowFlags(Qt::Widget);  // a page of the tab, not a window of its own
        return form;
    });
}
