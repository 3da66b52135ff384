#include "platform/ui/ScreenFit.h"

#include <QComboBox>
#include <QPushButton>
#include <QStyle>

namespace ui {

namespace {

// Characters a narrowed drop-down box still shows of its entry.
constexpr int kLeastComboCharacters = 8;

} // namespace

void letControlsNarrow(QWidget* screen)
{
    for (QPushButton* button : screen->findChildren<QPushButton*>()) {
        // A width the screen set on purpose stays.
        if (button->minimumWidth() > 0 || button->maximumWidth() < QWIDGETSIZE_MAX ||
            button->sizePolicy().horizontalPolicy() != QSizePolicy::Minimum)
            continue;
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        int least = button->fontMetrics().horizontalAdvance(caption) +
                    2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) + 8;
        if (!button->icon().isNull())
            least += button->iconSize().width() + 4;
        if (button->menu())
            least += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
        if (least >= button->sizeHint().width())
            continue;
        button->setMinimumWidth(least);
        button->setSizePolicy(QSizePolicy::Preferred, button->sizePolicy().verticalPolicy());
    }
    for (QComboBox* box : screen->findChildren<QComboBox*>()) {
        if (box->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow)
            continue;
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(kLeastComboCharacters);
    }
}

} // namespace ui
