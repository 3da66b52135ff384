/*
 * Changes how single widgets take keys by means of event filters, so that no widget class has to
 * be derived. Each filter is a child of the widget it watches and is deleted with it. Returning
 * true from a filter swallows the key; false lets the widget have it.
 */
#include "platform/ui/KeyFilter.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace ui {

namespace {

class CharacterFilter : public QObject
{
public:
    CharacterFilter(QWidget* editor, const QString& allowed) : QObject(editor), allowed_(allowed) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without a printable character (editing and moving) and control characters pass.
        if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // One key event can carry several characters; a single one outside the allowed set rejects
        // them all.
        for (const QChar c : text)
            if (!allowed_.contains(c))
                return true;
        return false;
    }

private:
    QString allowed_;
};

// Plain Delete leaves the list with no choice, which is index -1; with a modifier the key reaches
// the list as usual.
class DeleteClears : public QObject
{
public:
    explicit DeleteClears(QComboBox* list) : QObject(list), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                list_->setCurrentIndex(-1);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* list_;
};

} // namespace

void clearChoiceOnDelete(QComboBox* list)
{
    if (list)
        list->installEventFilter(new DeleteClears(list));
}

// The comparison is case-sensitive, so letters wanted in both cases must be listed in both. A null
// editor is ignored.
void acceptOnlyCharacters(QWidget* editor, const QString& allowed)
{
    if (!editor)
        return;
    editor->installEventFilter(new CharacterFilter(editor, allowed));
}

} // namespace ui
