#pragma once

#include "platform/db/DataSetEvents.h"
#include "platform/db/FieldTypes.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace platform::db {

class ClientDataSet;

// One field of a client dataset. It holds the definition and the handlers; the value is always
// that of the dataset's current record (or of the record being calculated).
class Field {
public:
    Field(ClientDataSet& dataSet, QString name, FieldKind kind, FieldType type, int size);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    ClientDataSet& DataSet() const { return *dataSet_; }
    const QString& FieldName() const { return name_; }
    FieldKind Kind() const { return kind_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Index() const { return index_; }
    bool IsStored() const { return kind_ == FieldKind::Data || kind_ == FieldKind::InternalCalc; }

    bool Required() const;
    void SetRequired(bool required) { requiredOverride_ = required; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    const QString& EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString& format) { editFormat_ = format; }
    // Whether ApplyUpdates writes this column (data fields of the update table only).
    bool InUpdate() const { return inUpdate_; }
    void SetInUpdate(bool inUpdate) { inUpdate_ = inUpdate; }

    // Reading the current record.
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    // The value as it was last read from or written to the database; null for a new record.
    QVariant OldValue() const;
    // The value as a grid shows it: display format for numbers and dates, currency decimals.
    QString DisplayText() const;

    // Assigning fires OnValidate (which may refuse by throwing; the old value then stays) and,
    // once stored, OnChange. Needs the dataset in edit or insert state (calculated fields: while
    // OnCalcFields runs).
    void SetValue(const QVariant& value);
    void SetAsString(const QString& value) { SetValue(value); }
    void SetAsInteger(qint64 value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsDate(const QDate& value) { SetValue(value); }
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }
    void Clear() { SetValue(QVariant()); }

    FieldEvent OnValidate;
    FieldEvent OnChange;

    // Lookup fields: the value of ResultField in LookupDataSet where LookupKeyFields equal this
    // dataset's KeyFields.
    struct LookupDefinition {
        QStringList keyFields;
        QPointer<ClientDataSet> lookupDataSet;
        QStringList lookupKeyFields;
        QString resultField;
    };
    const LookupDefinition& Lookup() const { return lookup_; }

    // The number of decimals every currency field shows when it has no display format of its own.
    static void SetCurrencyDecimals(int decimals);
    static int CurrencyDecimals();

private:
    friend class ClientDataSet;

    ClientDataSet* dataSet_;
    QString name_;
    FieldKind kind_;
    FieldType type_;
    int size_;
    int index_ = -1;
    int slot_ = -1;  // stored fields: column of the row; calculated and lookup: column of the calc buffer
    std::optional<bool> requiredOverride_;
    bool requiredByColumn_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    bool inUpdate_ = true;
    QString displayLabel_;
    QString displayFormat_;
    QString editFormat_;
    QString originTable_;  // the table the query read this column from
    int fixedChar_ = 0;    // length of a CHAR column, whose values the driver over-pads
    bool declared_ = true; // added in code, kept across Close; false for columns found at Open
    LookupDefinition lookup_;
    std::vector<const Field*> lookupKeys_;  // the fields of lookup_.keyFields, found once per open
    mutable const Field* lookupResult_ = nullptr;  // lookup_.resultField of the lookup dataset
    mutable quint64 lookupResultState_ = 0;        // the lookup dataset's state when it was found
    const QVariant* validating_ = nullptr;  // the new value while OnValidate runs
};

} // namespace platform::db
