#pragma once
// A data-aware rich-text editor: shows a text field of the current record as formatted text and
// writes what the user enters back as HTML; a plain text already in the field shows as it is. An
// emptied editor writes a null value.
#include "platform/ui/DbEdits.h"

#include <QTextEdit>

namespace ui {

class DbRichEdit : public QTextEdit, public DbTextLink {
    Q_OBJECT
public:
    explicit DbRichEdit(QWidget* parent = nullptr);
    void flush() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reload() override;
    bool loading_ = false;
};

} // namespace ui
