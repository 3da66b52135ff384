/*
 * Keeps a layout's pictures as base64 text by name in its "images" object, and offers a dialog to
 * manage them. Reads go through the document's current layout, so inside a sub-report they concern
 * that sub-report's pictures. Writes go through editImages, which makes each one undo step. The
 * dialog changes pictures through the same functions and then refills its list from the document.
 */
#include "platform/report/designer/LayoutImages.h"

#include "platform/report/RtmFormat.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/ui/Messages.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <stdexcept>

namespace report::designer {

namespace {

const QLatin1String kImages("images");

// Applied to new names only; looking up or removing a picture accepts whatever name the layout
// already holds.
void checkName(const QString& name)
{
    if (!isPictureName(name))
        throw std::runtime_error(("\"" + name + "\": a picture's name is 1 to 64 letters, digits, \"_\", \".\" or \"-\"").toStdString());
}

void editImages(DesignDocument& document, const std::function<void(QJsonObject& images)>& edit)
{
    document.change([&](QJsonObject& layout) {
        // This is a copy, as QJsonObject is a value type, so the edited object has to be stored
        // back into the layout.
        QJsonObject images = layout.value(kImages).toObject();
        edit(images);
        // A layout whose last picture goes loses the key too, rather than keeping an empty object.
        if (images.isEmpty())
            layout.remove(kImages);
        else
            layout[kImages] = images;
    });
}

} // namespace

QStringList imageNames(const DesignDocument& document)
{
    return document.layout().value(kImages).toObject().keys();
}

// Gives a null image when the name is missing, the value is no string or the data cannot be
// decoded; showCurrent relies on this.
QImage imageNamed(const DesignDocument& document, const QString& name)
{
    const QJsonValue value = document.layout().value(kImages).toObject().value(name);
    QImage image;
    if (value.isString())
        image.loadFromData(QByteArray::fromBase64(value.toString().toLatin1()));
    return image;
}

void setImageFromFile(DesignDocument& document, const QString& name, const QString& file)
{
    checkName(name);
    // The name check and the file reading come before the edit, so an exception from either leaves
    // the document and its undo steps untouched.
    const QString png = PropertyPanel::pictureFromFile(file);
    editImages(document, [&](QJsonObject& images) { images[name] = png; });
}

void renameImage(DesignDocument& document, const QString& from, const QString& to)
{
    // Has to come before the check for a taken name, which would otherwise reject an unchanged
    // name; it also avoids an empty undo step.
    if (from == to)
        return;
    checkName(to);
    // Without this check the assignment below would overwrite the other picture.
    if (imageNames(document).contains(to))
        throw std::runtime_error(("a picture is named \"" + to + "\" already").toStdString());
    editImages(document, [&](QJsonObject& images) {
        images[to] = images.value(from);
        images.remove(from);
    });
}

void removeImage(DesignDocument& document, const QString& name)
{
    editImages(document, [&](QJsonObject& images) { images.remove(name); });
}

// Derives an unused name from the file's: "my logo.v2.png" gives "my_logo.v2", or "my_logo.v2_2"
// when that is taken.
QString freeImageName(const DesignDocument& document, const QString& file)
{
    QString base = QFileInfo(file).completeBaseName();
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    // Leaves 8 of the 64 characters a name may have for the number added below.
    base = base.left(56);
    // A file called just ".png" has an empty base name.
    if (base.isEmpty())
        base = QStringLiteral("picture");
    const QStringList taken = imageNames(document);
    QString name = base;
    for (int n = 2; taken.contains(name); ++n)
        name = base + u'_' + QString::number(n);
    return name;
}

ImagesDialog::ImagesDialog(DesignDocument& document, QWidget* parent) : QDialog(parent), document_(document)
{
    setWindowTitle(QStringLiteral("Images"));
    list_ = new QListWidget(this);
    shown_ = new QLabel(this);
    shown_->setMinimumSize(160, 120);
    shown_->setAlignment(Qt::AlignCenter);
    auto* add = new QPushButton(QStringLiteral("Add..."), this);
    auto* rename = new QPushButton(QStringLiteral("Rename..."), this);
    auto* remove = new QPushButton(QStringLiteral("Remove"), this);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, rename, remove})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addWidget(shown_);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(close);

    connect(list_, &QListWidget::currentRowChanged, this, &ImagesDialog::showCurrent);
    connect(add, &QPushButton::clicked, this, [this] {
        const QString file = PropertyPanel::askPictureFile(this);
        // An empty name means no file was chosen. The edits run inside ui::Guarded because the
        // functions above report bad input by throwing.
        if (!file.isEmpty())
            ui::Guarded([&] { addFile(file); });
    });
    connect(rename, &QPushButton::clicked, this, [this] {
        if (!list_->currentItem())
            return;
        // The current name goes in as the starting text, and the same variable brings back what
        // was typed.
        QString name = list_->currentItem()->text();
        if (ui::InputQuery(QStringLiteral("Rename Picture"), QStringLiteral("Name"), name))
            ui::Guarded([&] { renameCurrent(name.trimmed()); });
    });
    connect(remove, &QPushButton::clicked, this, [this] { ui::Guarded([this] { removeCurrent(); }); });
    // The Close button has the reject role, so it arrives as rejected, not accepted.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    showImages();
}

void ImagesDialog::addFile(const QString& file)
{
    const QString name = freeImageName(document_, file);
    setImageFromFile(document_, name, file);
    showImages();
    // Refilling the list dropped the selection, so the new entry is found again by its name.
    list_->setCurrentItem(list_->findItems(name, Qt::MatchExactly).value(0));
}

void ImagesDialog::renameCurrent(const QString& name)
{
    if (!list_->currentItem())
        return;
    // The old name is read from the item before showImages, which deletes the items.
    renameImage(document_, list_->currentItem()->text(), name);
    showImages();
    list_->setCurrentItem(list_->findItems(name, Qt::MatchExactly).value(0));
}

void ImagesDialog::removeCurrent()
{
    if (!list_->currentItem())
        return;
    removeImage(document_, list_->currentItem()->text());
    showImages();
}

void ImagesDialog::showImages()
{
    list_->clear();
    list_->addItems(imageNames(document_));
    // Called directly because clearing and refilling need not change the current row, as when the
    // dialog opens with no pictures, and then no signal would update the preview.
    showCurrent();
}

void ImagesDialog::showCurrent()
{
    const QImage image = list_->currentItem() ? imageNamed(document_, list_->currentItem()->text()) : QImage();
    if (image.isNull()) {
        shown_->setPixmap({});
        shown_->setText(QStringLiteral("(none)"));
    } else {
        // Fits the picture into the label's minimum size, enlarging small ones too: 800 x 300
        // becomes 160 x 60.
        shown_->setPixmap(QPixmap::fromImage(image.scaled(160, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

} // namespace report::designer
