#pragma once
// Data-aware text editors: single-line text (case and mask), memo, number with display format
// and button editor. Each shows one field of the current record and writes what the user
// enters back through the field.
#include "platform/ui/FieldLink.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui {

enum class CharCase { Normal, Upper, Lower };

// What the line editors and the memo share: the field link, the read-only state the screen
// gives, and whether the user has typed since the editor last showed the field.
class DbTextLink : public DataAware {
public:
    explicit DbTextLink(QObject* owner) : link_(owner) {}

    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override
    {
        screenReadOnly_ = readOnly;
        reload();
    }
    bool editorReadOnly() const override { return screenReadOnly_; }

protected:
    // Shows the field again, unless the user is typing into it.
    virtual void reload() = 0;
    // The first keystroke since the field was shown starts an edit; when the record cannot be
    // edited, the field is shown again.
    void startTyping()
    {
        // Marked first: starting the edit reloads the editors, which must keep what was typed.
        dirty_ = true;
        if (!link_.startEdit()) {
            dirty_ = false;
            reload();
        }
    }

    FieldLink link_;
    bool screenReadOnly_ = false;
    bool dirty_ = false;
};

// The common behaviour of the line editors: reload from the field unless the user is typing,
// start an edit at the first keystroke, write when the editor is left or Enter is pressed.
class DbLineEditBase : public QLineEdit, public DbTextLink {
    Q_OBJECT
public:
    explicit DbLineEditBase(QWidget* parent = nullptr);
    void flush() override;

signals:
    // Enter pressed while the editor is empty: a screen opens its search from it.
    void returnPressedEmpty();

protected:
    virtual QString textOf() const;           // the field as the editor shows it
    virtual QVariant valueOf(const QString& text) const;
    void reload() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class DbTextEdit : public DbLineEditBase {
    Q_OBJECT
public:
    explicit DbTextEdit(QWidget* parent = nullptr);
    void setCharCase(CharCase charCase);
    CharCase charCase() const { return charCase_; }

private:
    CharCase charCase_ = CharCase::Normal;
};

// Shows the field's display format when not focused and the plain number while typing; an
// empty text is a null value.
class DbNumberEdit : public DbLineEditBase {
    Q_OBJECT
public:
    explicit DbNumberEdit(QWidget* parent = nullptr);
    // A format for this editor instead of the field's ("#,0.00").
    void setDisplayFormat(const QString& format) { displayFormat_ = format; reload(); }

protected:
    QString textOf() const override;
    QVariant valueOf(const QString& text) const override;

private:
    QString displayFormat_;
};

// A text editor with a button at its end; what the button does is the screen's. Unbound it is
// a plain button editor.
class DbButtonEdit : public DbLineEditBase {
    Q_OBJECT
public:
    explicit DbButtonEdit(QWidget* parent = nullptr);
    void setCharCase(CharCase charCase);
    QAction* buttonAction() const { return button_; }

signals:
    void buttonClicked();

private:
    QAction* button_;
};

class DbMemo : public QPlainTextEdit, public DbTextLink {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);
    void flush() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reload() override;
    bool loading_ = false;
};

} // namespace ui
