/*
 * Runs the edit cycle of the text editors. The first keystroke calls startTyping, which marks the
 * editor dirty and starts an edit; flush turns the text into a value and writes it when Enter is
 * pressed or the focus leaves; reload brings the field's text back. dirty_ ties these together:
 * reload keeps the typed text while it is set and the link is still editing, and flush does
 * nothing while it is clear. Line editors vary the conversion through textOf and valueOf, while
 * the memo has its own reload and flush.
 */
#include "platform/ui/DbEdits.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DisplayFormat.h"
#include "platform/ui/CaseValidator.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace ui {

using platform::db::FieldType;

namespace {

void applyCharCase(QLineEdit& edit, CharCase charCase)
{
    // setValidator does not delete the validator it replaces, so without this each change of case
    // would leave another one behind as a child of the edit.
    delete edit.validator();
    edit.setValidator(charCase == CharCase::Normal ? nullptr : new CaseValidator(charCase, &edit));
}

} // namespace

DbLineEditBase::DbLineEditBase(QWidget* parent) : QLineEdit(parent), DbTextLink(this)
{
    connect(&link_, &FieldLink::changed, this, &DbLineEditBase::reload);
    // textEdited is not emitted for setText, so a reload is not mistaken for typing.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!dirty_)
            startTyping();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        flush();
        // Tested after the flush, so what counts is the text the editor shows once the field has
        // been written; blanks alone count as empty.
        if (text().trimmed().isEmpty())
            emit returnPressedEmpty();
    });
    reload();
}

QString DbLineEditBase::textOf() const
{
    return link_.hasRecord() ? link_.field()->AsString() : QString();
}

// Clearing the editor stores null, not an empty string; blanks are written as typed.
QVariant DbLineEditBase::valueOf(const QString& text) const
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void DbLineEditBase::reload()
{
    // Unbound, this is a plain editor whose text is the screen's.
    const bool bound = link_.dataSet() != nullptr;
    setReadOnly(screenReadOnly_ || (bound && !link_.canModify()));
    if (!bound)
        return;
    const platform::db::Field* field = link_.field();
    if (field && isTextual(field->DataType()) && field->Size() > 0)
        setMaxLength(field->Size());
    // Typed text survives reloads that arrive while the edit is open. Once the link is no longer
    // editing, it gives way to the field's text.
    if (dirty_ && link_.editing())
        return;
    dirty_ = false;
    setText(textOf());
    setCursorPosition(0);
}

void DbLineEditBase::flush()
{
    if (!dirty_)
        return;
    // Cleared before the write, or the reloads that follow would keep the typed text instead of
    // showing what the field holds. The conversion runs inside Guarded too, because valueOf may
    // throw.
    dirty_ = false;
    Guarded([this] { link_.write(valueOf(text())); });
    reload();
}

void DbLineEditBase::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!dirty_)
        reload();
}

void DbLineEditBase::focusOutEvent(QFocusEvent* event)
{
    flush();
    QLineEdit::focusOutEvent(event);
    // Needed even when nothing was typed, since flush then returns early: a number has to go back
    // from its plain form to its display format.
    reload();
}

DbTextEdit::DbTextEdit(QWidget* parent) : DbLineEditBase(parent) {}

void DbTextEdit::setCharCase(CharCase charCase)
{
    charCase_ = charCase;
    applyCharCase(*this, charCase);
}

DbNumberEdit::DbNumberEdit(QWidget* parent) : DbLineEditBase(parent)
{
    setAlignment(Qt::AlignRight);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]*\\.?[0-9]*")), this));
}

// The plain number appears only where it can be edited; a read-only editor keeps the display
// format even with the focus. The editor's own format goes before the field's.
QString DbNumberEdit::textOf() const
{
    if (!link_.hasRecord() || link_.field()->IsNull())
        return {};
    const platform::db::Field& field = *link_.field();
    if (hasFocus() && !isReadOnly())
        return field.AsString();
    return displayFormat_.isEmpty() ? field.DisplayText() : platform::db::formatValue(field.Value(), displayFormat_);
}

QVariant DbNumberEdit::valueOf(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    // The C locale makes the point the decimal sign on every system, and commas are dropped as
    // group separators: "1,234.5" gives 1234.5, which an integer field below rounds to 1235. The
    // validator also lets a lone "-" through, which fails here and throws.
    const double number = QLocale::c().toDouble(QString(trimmed).remove(QLatin1Char(',')), &ok);
    if (!ok)
        throw std::invalid_argument(("'" + trimmed + "' is not a valid number").toStdString());
    const platform::db::Field* field = link_.field();
    if (field && (field->DataType() == FieldType::Integer || field->DataType() == FieldType::SmallInt ||
                  field->DataType() == FieldType::LargeInt))
        return QVariant(qint64(qRound64(number)));
    return number;
}

DbButtonEdit::DbButtonEdit(QWidget* parent) : DbLineEditBase(parent)
{
    button_ = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    button_->setText(QStringLiteral("..."));
    connect(button_, &QAction::triggered, this, &DbButtonEdit::buttonClicked);
}

void DbButtonEdit::setCharCase(CharCase charCase)
{
    applyCharCase(*this, charCase);
}

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), DbTextLink(this)
{
    connect(&link_, &FieldLink::changed, this, &DbMemo::reload);
    // Unlike textEdited, textChanged also fires when reload sets the text, so loading_ keeps that
    // from starting an edit.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_ && !dirty_)
            startTyping();
    });
    reload();
}

void DbMemo::reload()
{
    setReadOnly(screenReadOnly_ || !link_.canModify());
    if (dirty_ && link_.editing())
        return;
    dirty_ = false;
    loading_ = true;
    setPlainText(link_.hasRecord() ? link_.field()->AsString() : QString());
    loading_ = false;
}

void DbMemo::flush()
{
    if (!dirty_)
        return;
    dirty_ = false;
    // Read before the write: dirty_ is already clear, so a reload set off by the write would
    // replace the text.
    const QString text = toPlainText();
    link_.write(text.isEmpty() ? QVariant() : QVariant(text));
    reload();
}

void DbMemo::focusOutEvent(QFocusEvent* event)
{
    flush();
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace ui
