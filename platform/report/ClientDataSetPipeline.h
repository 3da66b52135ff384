#pragma once
// A pipeline over a client dataset: the report walks the dataset's visible records in its
// current filter and order. Master-detail comes from the dataset itself (SetMasterSource) or
// from a DetailPipeline. The dataset's own cursor moves while the report prints.
#include "platform/report/DataPipeline.h"

namespace platform::db {
class ClientDataSet;
}

namespace report {

class ClientDataSetPipeline : public DataPipeline {
public:
    explicit ClientDataSetPipeline(platform::db::ClientDataSet& dataSet) : dataSet_(dataSet) {}
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant fieldValue(const QString& field) const override;
    QStringList fieldNames() const override;
    qint64 bookmark() const override;
    void gotoBookmark(qint64 position) override;

private:
    platform::db::ClientDataSet& dataSet_;
};

} // namespace report
