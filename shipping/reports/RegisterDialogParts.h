#pragma once
// Controls the shipping register dialogs share: the department (job type) picker of the working
// year and the job-number pickers bound to the job list of the chosen type's family.
#include <QString>

#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QRadioButton;
class QWidget;
namespace platform::db {
class DataSetModel;
}

namespace register_dialogs {

// The job types of the working year, showing their description, the first one chosen.
QComboBox* DepartmentBox(QWidget* parent);
QString ChosenJobType(const QComboBox* box);

// Reopens the lookup module's job list of the type's family for the type and points both pickers
// at it, showing the job number. A type of no family leaves the pickers as they are.
void BindJobPickers(const QString& jobType, QComboBox* from, QComboBox* to,
                    std::unique_ptr<platform::db::DataSetModel>& model);

// A box of radio buttons with those captions, `columns` to a row, the first one checked.
QWidget* Choices(QWidget* parent, const QString& caption, const QStringList& captions, int columns,
                 std::vector<QRadioButton*>& buttons);
int Chosen(const std::vector<QRadioButton*>& buttons);

} // namespace register_dialogs
