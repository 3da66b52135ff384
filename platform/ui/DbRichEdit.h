#pragma once
// A data-aware rich-text editor: the field holds the text as HTML (a plain text in the field is
// shown as it is). Its formatting bar (font, size 8 to 100, bold, italic, underline, left, centre
// and right alignment, bullets) shows while the editor has the focus and hides when it leaves; the
// bar acts on the selection, or on what is typed next when nothing is selected, and follows the
// editor's attributes where the cursor stands.
#include "platform/ui/DbEdits.h"

#include <QTextEdit>

class QComboBox;
class QFontComboBox;
class QToolButton;

namespace ui {

class RichTextBar : public QWidget {
    Q_OBJECT
public:
    explicit RichTextBar(QTextEdit* editor, QWidget* parent = nullptr);

    QFontComboBox* fontName;
    QComboBox* fontSize;
    QToolButton *bold, *italic, *underline, *alignLeft, *alignCenter, *alignRight, *bullets;

    // Shows the attributes where the editor's cursor stands.
    void follow();

private:
    void merge(const QTextCharFormat& format);
    QToolButton* toggle(const QString& text, const QString& hint);

    QTextEdit* editor_;
    bool updating_ = false;  // while the bar is brought in line, its own signals do nothing
};

class DbRichEdit : public QTextEdit, public DbTextLink {
    Q_OBJECT
public:
    explicit DbRichEdit(QWidget* parent = nullptr);
    void flush() override;
    // The formatting bar; the screen places it (above the editor, say).
    RichTextBar* bar() const { return bar_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reload() override;
    RichTextBar* bar_;
    bool loading_ = false;
};

} // namespace ui
