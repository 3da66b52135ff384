#pragma once
// The container-type master and the liner charges of each type: the sets the container screen
// edits, the defaults of a new type and of a new charge, and the save. A type's charges are
// numbered by SLNO across both directions, import ("LI") and export ("LE"); the charge list
// offered follows the direction shown.
#include "platform/db/ClientDataSet.h"

#include <QString>

class ContainerTypeSets
{
public:
    ContainerTypeSets();

    platform::db::ClientDataSet fdqContainerType;     // every type by SIZE_CODE
    platform::db::ClientDataSet fdqContainerCharges;  // the charges of the current type by SLNO
    platform::db::ClientDataSet fdqCharges;           // charges tagged for liner import or export, by name
    int slno = 0;  // SLNO of the type's last charge before a charge is added

    void Open();
    void Close();
    // The direction shown: new charges take it, and the charge list offers only its charges.
    void SetDirection(const QString& jobType);
    const QString& Direction() const { return direction_; }
    // Appends a charge of the direction shown to the current type.
    void AddCharge();
    // The current type has charges of the direction shown.
    bool HasCharges() const;
    // Deletes the current charge when it is one of the direction shown.
    void DeleteCharge();
    // Writes the types and then their charges in one transaction; a refused row rolls both back
    // and raises EZnException with the database's reason, the changes staying pending.
    void Save();
    // Drops every pending change of both sets.
    void Undo();

private:
    QString direction_ = QStringLiteral("LI");
};
