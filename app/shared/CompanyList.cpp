/*
 * Reads, upgrades, edits and writes the company list file. The migrating load works on the raw
 * data packet, so that the file has its new layout before the dataset is filled. CompanyListEditor
 * changes the dataset in memory, and its Save passes the whole list to SaveCompanyList.
 */
#include "app/shared/CompanyList.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacketFile.h"

#include <QFileInfo>

using platform::db::ClientDataSet;
using platform::db::DataPacket;
using platform::db::FieldType;

namespace {

const QString databaseFolderField = QStringLiteral("IBDBFILE_PATH");

// Maps each new column to its index in the old packet, then copies row by row. A column the old
// packet lacks, or a row too short to reach it, leaves a null value; other old columns are
// dropped.
DataPacket withDatabaseFolder(const DataPacket& old)
{
    DataPacket packet;
    packet.fields = {{QStringLiteral("COMPANY_CODE"), FieldType::String, 5, false},
                     {QStringLiteral("COMPANY_NAME"), FieldType::String, 100, false},
                     {databaseFolderField, FieldType::String, 50, false}};
    std::vector<int> source;
    for (const platform::db::PacketField& field : packet.fields)
        source.push_back(old.fieldIndex(field.name));
    for (const std::vector<QVariant>& oldRow : old.rows) {
        std::vector<QVariant> row(packet.fields.size());
        for (size_t i = 0; i < row.size(); ++i)
            if (source[i] >= 0 && size_t(source[i]) < oldRow.size())
                row[i] = oldRow[size_t(source[i])];
        packet.rows.push_back(std::move(row));
    }
    return packet;
}

} // namespace

QString CompanyListFile(const QString& shareName)
{
    return shareName + QStringLiteral("/System/CompLib.xml");
}

bool LoadCompanyList(ClientDataSet& list, const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    platform::db::loadFromFile(list, fileName);
    return true;
}

bool LoadCompanyListMigrating(ClientDataSet& list, const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    DataPacket packet = platform::db::readDataPacketFile(fileName);
    // The folder field's absence marks an old file. Once rewritten it has the field, so the next
    // load skips this step.
    if (!packet.hasField(databaseFolderField)) {
        packet = withDatabaseFolder(packet);
        platform::db::writeDataPacketFile(fileName, packet);
    }
    platform::db::loadDataPacket(list, packet);
    return true;
}

void SaveCompanyList(ClientDataSet& list, const QString& fileName)
{
    platform::db::saveToFile(list, fileName);
}

// Holds the list by reference, so the dataset must outlive the editor.
CompanyListEditor::CompanyListEditor(ClientDataSet& list, QString fileName)
    : list_(list), fileName_(std::move(fileName))
{
}

void CompanyListEditor::New()
{
    // The unsaved edit is dropped before Append, so it can't end up in the list.
    Close();
    list_.Append();
}

void CompanyListEditor::Save()
{
    // Posting comes first, so the row still being edited is part of what is written.
    list_.CheckBrowseMode();
    SaveCompanyList(list_, fileName_);
}

void CompanyListEditor::Delete()
{
    if (!list_.IsEmpty())
        list_.Delete();
}

void CompanyListEditor::Close()
{
    if (list_.State() == platform::db::DataSetState::Edit || list_.State() == platform::db::DataSetState::Insert)
        list_.Cancel();
}
