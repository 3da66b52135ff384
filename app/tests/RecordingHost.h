#pragma once
// A host that records what the dispatchers ask it to open. Each request "opens" a screen (a
// widget of its own) unless opensScreens is false, as for a screen that is not built.
#include "app/shared/FormHost.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace apptest {

struct Opened
{
    QString frmClass;
    QString caption;
    int tag = 0;
    QString extra;
};

class RecordingHost : public FormHost
{
public:
    std::vector<Opened> opened;
    bool opensScreens = true;

    QWidget* CreateForm(const QString& frmClass, const FormSender& sender, const QString& extra) override
    {
        opened.push_back({frmClass, sender.caption, sender.tag, extra});
        if (!opensScreens)
            return nullptr;
        screens_.push_back(std::make_unique<QWidget>());
        screens_.back()->setProperty("Hint", extra);  // as the main window hands it over
        return screens_.back().get();
    }
    QWidget* CurrentPage() const override { return nullptr; }
    void ActivatePage(QWidget*) override {}
    void CloseScreenWithCaption(const QString&) override {}
    QString CurrentPackage() const override { return {}; }
    int OpenScreenCount() const override { return int(screens_.size()); }

private:
    std::vector<std::unique_ptr<QWidget>> screens_;
};

} // namespace apptest
