/*
 * Edits a private copy of the holiday set through a two-level tree of locations and holidays. The
 * tree rows stand in the same order as the vectors in holidays_, and the row index is the only
 * link between them. Names and dates live in holidays_, while check marks live in the tree until
 * holidays() merges the two. Each change of structure therefore merges first, then alters
 * holidays_, then rebuilds the tree with fill().
 */
#include "integrations/desk/HolidayEditor.h"

#include "app/base/Exceptions.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr const char* DateFormat = "dd/MM/yyyy";

QTreeWidgetItem* checkable(QTreeWidgetItem* item, bool visible)
{
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, visible ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

// The set is taken by value, so the caller's own set stays as it was until it fetches holidays()
// after OK.
THolidayEditorForm::THolidayEditorForm(HolidaySet holidays, QWidget* parent) : QDialog(parent), holidays_(std::move(holidays))
{
    setWindowTitle(QStringLiteral("Holidays Editor"));
    resize(480, 420);
    tvHolidays = new QTreeWidget(this);
    tvHolidays->setHeaderLabels({QStringLiteral("Location / Holiday"), QStringLiteral("Date")});
    tvHolidays->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    btnAddLocation = new QPushButton(QStringLiteral("Add Location"), this);
    btnAddHoliday = new QPushButton(QStringLiteral("Add Holiday"), this);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnAddLocation, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnAddLocationClick(); }); });
    connect(btnAddHoliday, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnAddHolidayClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnDeleteClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnAddLocation, btnAddHoliday, btnDelete})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvHolidays, 1);
    layout->addLayout(buttons);
    fill();
}

// Rebuilds every row from holidays_. Clearing deletes the old items, so item pointers and check
// marks not yet merged are lost here.
void THolidayEditorForm::fill()
{
    tvHolidays->clear();
    for (const HolidayLocation& location : holidays_.locations) {
        auto* place = checkable(new QTreeWidgetItem(tvHolidays, {location.name}), location.visible);
        for (const Holiday& day : location.holidays)
            checkable(new QTreeWidgetItem(place, {day.name, day.date.toString(QLatin1String(DateFormat))}), day.visible);
        place->setExpanded(true);
    }
}

HolidaySet THolidayEditorForm::holidays() const
{
    // Starts from the stored set, so names and dates carry over and just the visible flags are
    // read from the tree. The loops stop at the shorter of rows and entries, which keeps the
    // indexes in range.
    HolidaySet edited = holidays_;
    for (int i = 0; i < tvHolidays->topLevelItemCount() && i < int(edited.locations.size()); ++i) {
        const QTreeWidgetItem* place = tvHolidays->topLevelItem(i);
        HolidayLocation& location = edited.locations[std::size_t(i)];
        location.visible = place->checkState(0) == Qt::Checked;
        for (int j = 0; j < place->childCount() && j < int(location.holidays.size()); ++j)
            location.holidays[std::size_t(j)].visible = place->child(j)->checkState(0) == Qt::Checked;
    }
    return edited;
}

void THolidayEditorForm::addLocation(const QString& name)
{
    if (name.trimmed().isEmpty())
        return;
    // Merging before the duplicate check costs nothing: if the name is refused, holidays_ merely
    // holds the check marks already on screen.
    holidays_ = holidays();
    if (holidays_.location(name.trimmed()))
        throw InitError(QStringLiteral("The location %1 is already listed.").arg(name.trimmed()));
    holidays_.locations.push_back({name.trimmed(), true, {}});
    fill();
    tvHolidays->setCurrentItem(tvHolidays->topLevelItem(tvHolidays->topLevelItemCount() - 1));
}

void THolidayEditorForm::addHoliday(const QString& name, const QDate& date)
{
    QTreeWidgetItem* current = tvHolidays->currentItem();
    if (!current)
        throw InitError(QStringLiteral("Choose the location of the holiday first."));
    if (name.trimmed().isEmpty() || !date.isValid())
        throw InitError(QStringLiteral("A holiday needs a name and a date."));
    // A selected holiday stands for its location: with the second holiday of the third location
    // current, place is 2. The index is taken before fill() deletes the item.
    const int place = tvHolidays->indexOfTopLevelItem(current->parent() ? current->parent() : current);
    holidays_ = holidays();
    holidays_.locations[std::size_t(place)].holidays.push_back({name.trimmed(), date, true});
    fill();
}

void THolidayEditorForm::btnAddLocationClick()
{
    QString name;
    if (ui::InputQuery(QStringLiteral("Add Location"), QStringLiteral("Location"), name))
        addLocation(name);
}

void THolidayEditorForm::btnAddHolidayClick()
{
    QString name, date;
    if (!ui::InputQuery(QStringLiteral("Add Holiday"), QStringLiteral("Holiday"), name) ||
        !ui::InputQuery(QStringLiteral("Add Holiday"), QStringLiteral("Date (dd/mm/yyyy)"), date))
        return;
    // Text that is no real date, such as 31/02 of a year, parses to an invalid QDate, which
    // addHoliday refuses with its message.
    addHoliday(name, QDate::fromString(date.trimmed(), QLatin1String(DateFormat)));
}

void THolidayEditorForm::btnDeleteClick()
{
    QTreeWidgetItem* current = tvHolidays->currentItem();
    if (!current || !ui::ConfirmYesNo(QStringLiteral("Delete Record?")))
        return;
    // Keeps the check marks of the remaining rows, which fill() would otherwise reset. The order
    // of entries is unchanged, so the tree indexes below still fit the vectors.
    holidays_ = holidays();
    if (QTreeWidgetItem* parent = current->parent()) {
        auto& days = holidays_.locations[std::size_t(tvHolidays->indexOfTopLevelItem(parent))].holidays;
        days.erase(days.begin() + parent->indexOfChild(current));
    } else {
        // Removing a location takes all its holidays with it.
        holidays_.locations.erase(holidays_.locations.begin() + tvHolidays->indexOfTopLevelItem(current));
    }
    fill();
}
