/*
 * Edits a field as rich text, with a formatting bar that works both ways. A click on the bar goes
 * through merge, or straight to the paragraph for alignment and bullets, and changes the editor;
 * when the editor's cursor or format changes, follow sets the bar's controls to match, with
 * updating_ set so that they do not write back. The editor itself keeps the dirty_ cycle of the
 * other text editors: a change starts an edit, flush stores HTML, reload shows the field and
 * brings the bar in line.
 */
#include "platform/ui/DbRichEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>

namespace ui {

RichTextBar::RichTextBar(QTextEdit* editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fontName = new QFontComboBox(this);
    fontSize = new QComboBox(this);
    // The steps widen with the size: 8 to 12 by 1, up to 28 by 2, up to 48 by 4, then by 8. The
    // last entry is 96, as the next step would pass 100.
    for (int size = 8; size <= 100; size += size < 12 ? 1 : (size < 28 ? 2 : (size < 48 ? 4 : 8)))
        fontSize->addItem(QString::number(size));
    fontSize->setEditable(true);
    layout->addWidget(fontName);
    layout->addWidget(fontSize);
    bold = toggle(QStringLiteral("B"), QStringLiteral("Bold"));
    italic = toggle(QStringLiteral("I"), QStringLiteral("Italic"));
    underline = toggle(QStringLiteral("U"), QStringLiteral("Underline"));
    alignLeft = toggle(QStringLiteral("Left"), QStringLiteral("Align left"));
    alignCenter = toggle(QStringLiteral("Centre"), QStringLiteral("Centre"));
    alignRight = toggle(QStringLiteral("Right"), QStringLiteral("Align right"));
    bullets = toggle(QStringLiteral("Bullets"), QStringLiteral("Bullets"));
    layout->addStretch(1);
    // The bar never takes the focus from its editor, so that it acts on the editor's selection.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);

    connect(fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        merge(f);
    });
    connect(fontSize, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        // Text that is no number, or a size outside 8 to 100, leaves the format alone.
        if (!ok || size < 8 || size > 100)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        merge(f);
    });
    connect(bold, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        merge(f);
    });
    connect(italic, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        merge(f);
    });
    connect(underline, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        merge(f);
    });
    // The three buttons are not exclusive among themselves: a click on one leaves the others
    // ticked, and a click on the ticked one unticks it. follow therefore sets all three from the
    // editor's real alignment.
    const auto align = [this](QToolButton* button, Qt::Alignment alignment) {
        connect(button, &QToolButton::clicked, this, [this, alignment] {
            if (updating_)
                return;
            editor_->setAlignment(alignment);
            follow();
        });
    };
    // AlignAbsolute keeps left and right as they are in right-to-left paragraphs, where Qt would
    // otherwise swap them.
    align(alignLeft, Qt::AlignLeft | Qt::AlignAbsolute);
    align(alignCenter, Qt::AlignHCenter);
    align(alignRight, Qt::AlignRight | Qt::AlignAbsolute);
    connect(bullets, &QToolButton::clicked, this, [this](bool on) {
        if (updating_)
            return;
        QTextCursor cursor = editor_->textCursor();
        if (on) {
            cursor.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = cursor.currentList()) {
            list->remove(cursor.block());
            // Qt passes the list's indent on to a block removed from it, so the paragraph would
            // stay shifted without the reset. The format is read after the removal, as an earlier
            // copy would still refer to the list.
            QTextBlockFormat plain = cursor.blockFormat();
            plain.setIndent(0);
            cursor.setBlockFormat(plain);
        }
        follow();
    });
    connect(editor_, &QTextEdit::currentCharFormatChanged, this, &RichTextBar::follow);
    // Alignment and bullets belong to the paragraph, so moving between paragraphs with the same
    // character format must update the bar too.
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &RichTextBar::follow);
    follow();
}

QToolButton* RichTextBar::toggle(const QString& text, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(true);
    layout()->addWidget(button);
    return button;
}

// Merging changes just the properties set in the format, so making a mixed selection bold keeps
// its fonts and sizes. Without the updating_ test, follow would set off the controls' signals and
// write the format at the cursor back into the text.
void RichTextBar::merge(const QTextCharFormat& format)
{
    if (updating_)
        return;
    // Nothing selected: the format applies to what is typed next.
    QTextCursor cursor = editor_->textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    editor_->mergeCurrentCharFormat(format);
}

void RichTextBar::follow()
{
    updating_ = true;
    const QTextCharFormat f = editor_->currentCharFormat();
    const QFont font = f.font();
    fontName->setCurrentFont(font);
    // A font sized in pixels reports a point size of -1; the editor's own font size is shown
    // instead.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : editor_->font().pointSizeF();
    fontSize->setCurrentText(QString::number(size));
    bold->setChecked(font.bold());
    italic->setChecked(font.italic());
    underline->setChecked(font.underline());
    const Qt::Alignment alignment = editor_->alignment();
    alignLeft->setChecked(alignment.testFlag(Qt::AlignLeft));
    alignCenter->setChecked(alignment.testFlag(Qt::AlignHCenter));
    alignRight->setChecked(alignment.testFlag(Qt::AlignRight));
    bullets->setChecked(editor_->textCursor().currentList() != nullptr);
    updating_ = false;
}

// The bar is a child of the editor's parent, so the screen can lay it out outside the editor. Its
// constructor already reads the editor, which works because the QTextEdit base is built before
// bar_.
DbRichEdit::DbRichEdit(QWidget* parent) : QTextEdit(parent), DbTextLink(this), bar_(new RichTextBar(this, parent))
{
    bar_->hide();
    setAcceptRichText(true);
    connect(&link_, &FieldLink::changed, this, &DbRichEdit::reload);
    // textChanged also fires when formatting is applied, so making a selection bold starts an edit
    // just as typing does.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!loading_ && !dirty_)
            startTyping();
    });
    reload();
}

void DbRichEdit::reload()
{
    setReadOnly(screenReadOnly_ || !link_.canModify());
    if (dirty_ && link_.editing())
        return;
    dirty_ = false;
    loading_ = true;
    const QString text = link_.hasRecord() ? link_.field()->AsString() : QString();
    // The choice is a guess from the text itself: "<p>Hello</p>" is read as HTML, "Hello" is shown
    // as plain text.
    if (Qt::mightBeRichText(text))
        setHtml(text);
    else
        setPlainText(text);
    loading_ = false;
    bar_->follow();
}

void DbRichEdit::flush()
{
    if (!dirty_)
        return;
    dirty_ = false;
    // toHtml returns a whole document even for an empty editor, so emptiness is judged by the
    // plain text. A field that held plain text holds HTML after its first edit.
    link_.write(toPlainText().isEmpty() ? QVariant() : QVariant(toHtml()));
    reload();
}

void DbRichEdit::focusInEvent(QFocusEvent* event)
{
    bar_->show();
    QTextEdit::focusInEvent(event);
}

void DbRichEdit::focusOutEvent(QFocusEvent* event)
{
    // A drop-down of the bar takes the focus for a moment; the bar stays for it.
    if (event->reason() != Qt::PopupFocusReason)
        bar_->hide();
    flush();
    QTextEdit::focusOutEvent(event);
}

} // namespace ui
