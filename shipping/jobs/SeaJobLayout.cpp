#include "shipping/jobs/SeaJobForm.h"

#include "platform/ui/FieldPanel.h"
#include "shipping/jobs/SeaJobParts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using platform::db::ClientDataSet;

namespace {

// A memo of the job's pages: a few lines high, wide enough for a line of an address.
constexpr int kMemoHeight = 58;
constexpr int kLeastMemoWidth = 150;
// Memos side by side in a row of the details, their captions above them.
constexpr size_t kMemosPerRow = 5;
constexpr int kDetailColumns = 3;

} // namespace

QWidget* TS_SeaJobForm::fieldColumns(ClientDataSet* dataSet, const std::vector<ui::FieldEditor>& fields, int columns,
                                     QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // The columns share the fields by the height they take, a memo as three lines, so that no
    // column of memos runs far below the others.
    const auto lines = [](const ui::FieldEditor& field) {
        if (field.kind == ui::EditorKind::Memo)
            return 3;
        if (field.kind == ui::EditorKind::Radio)
            return 1 + int(field.choices.size() - 1) / std::max(1, field.columns);
        return 1;
    };
    int total = 0;
    for (const ui::FieldEditor& field : fields)
        total += lines(field);
    const int perColumn = (total + columns - 1) / std::max(1, columns);
    auto from = fields.begin();
    while (from != fields.end()) {
        auto to = from;
        for (int taken = 0; to != fields.end() && (taken == 0 || taken + lines(*to) <= perColumn); ++to)
            taken += lines(*to);
        auto* panel = new ui::FieldPanel(dataSet, std::vector<ui::FieldEditor>(from, to), holder);
        // Address blocks and quantity lines show a few lines; they scroll beyond that. They keep
        // room for a line of an address beside their caption.
        panel->layout()->setContentsMargins(sea_job::kPanelMargins);
        for (QPlainTextEdit* memo : panel->findChildren<QPlainTextEdit*>()) {
            memo->setMaximumHeight(kMemoHeight);
            memo->setMinimumWidth(kLeastMemoWidth);
        }
        panels_.push_back(panel);
        row->addWidget(panel, 1, Qt::AlignTop);
        from = to;
    }
    return holder;
}

QWidget* TS_SeaJobForm::sectionsWidget(ClientDataSet* dataSet, const std::vector<Section>& sections, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* sides = new QHBoxLayout;
    rows->addLayout(sides);
    const bool twoSides = std::any_of(sections.begin(), sections.end(), [](const Section& s) { return s.side == 1; });
    QVBoxLayout* columns[3] = {new QVBoxLayout, new QVBoxLayout, new QVBoxLayout};
    sides->addLayout(columns[0], 1);
    sides->addLayout(columns[1], twoSides ? 1 : 0);
    rows->addLayout(columns[2]);
    QTabWidget* pages = nullptr;
    for (const Section& section : sections) {
        QVBoxLayout* into = columns[std::clamp(section.side, 0, 2)];
        auto* content = new QWidget;
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(2, 2, 2, 2);
        if (!section.fields.empty())
            contentLayout->addWidget(fieldColumns(dataSet, section.fields, section.columns, content));
        if (!section.below.empty())
            contentLayout->addWidget(fieldColumns(dataSet, section.below, section.belowColumns, content));
        contentLayout->addStretch(1);
        if (!section.page) {
            pages = nullptr;
            if (section.caption.isEmpty()) {
                into->addWidget(content);
            } else {
                auto* box = new QGroupBox(section.caption, holder);
                (new QVBoxLayout(box))->addWidget(content);
                into->addWidget(box);
            }
            continue;
        }
        if (!pages) {
            pages = new QTabWidget(holder);
            into->addWidget(pages);
        }
        pages->addTab(content, section.caption);
    }
    columns[0]->addStretch(1);
    columns[1]->addStretch(1);
    return holder;
}

QWidget* TS_SeaJobForm::detailsWidget(ClientDataSet* dataSet, const std::vector<ui::FieldEditor>& fields, QWidget* parent)
{
    // The memos (addresses, marks, goods, quantity lines) side by side in rows across the page,
    // the other fields in columns under them: the details use the page's width, not its height.
    std::vector<ui::FieldEditor> memos;
    std::vector<ui::FieldEditor> others;
    for (const ui::FieldEditor& field : fields)
        (field.kind == ui::EditorKind::Memo ? memos : others).push_back(field);
    auto* holder = new QWidget(parent);
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    const size_t memoRows = (memos.size() + kMemosPerRow - 1) / kMemosPerRow;
    for (size_t first = 0; first < memos.size(); first += kMemosPerRow) {
        const size_t count = std::min(kMemosPerRow, memos.size() - first);
        const size_t shownPanels = panels_.size();
        const std::vector<ui::FieldEditor> row(memos.begin() + std::ptrdiff_t(first),
                                               memos.begin() + std::ptrdiff_t(first + count));
        // Every row as many columns as the first, so that the memos line up under each other.
        QWidget* memoRow = fieldColumns(dataSet, row, int(count), holder);
        if (memoRows > 1 && count < kMemosPerRow)
            static_cast<QHBoxLayout*>(memoRow->layout())->addStretch(int(kMemosPerRow - count));
        rows->addWidget(memoRow);
        for (size_t i = shownPanels; i < panels_.size(); ++i) {
            auto* form = static_cast<QFormLayout*>(panels_[i]->layout());
            form->setRowWrapPolicy(QFormLayout::WrapAllRows);
            form->setContentsMargins(0, 0, 0, 0);
            form->setVerticalSpacing(2);
        }
    }
    if (!others.empty())
        rows->addWidget(fieldColumns(dataSet, others, kDetailColumns, holder));
    return holder;
}
