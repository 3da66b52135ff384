#pragma once
// The data a layout prints comes through pipelines: a forward cursor over rows with fields by
// name. Layouts name their pipelines; a Report binds the names to pipeline objects.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace report {

class DataPipeline {
public:
    virtual ~DataPipeline() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant fieldValue(const QString& field) const = 0;
    virtual QStringList fieldNames() const = 0;
    // A position the engine returns to, to print a group's footer with the group's last row and
    // to read a pipeline twice (crosstabs). Valid until the pipeline's data change.
    virtual qint64 bookmark() const = 0;
    virtual void gotoBookmark(qint64 position) = 0;
    // The engine calls this before each render, before it moves the pipeline: what a pipeline
    // keeps about its data (an index) is to be read afresh.
    virtual void beginRender() {}

    // Runs each time the engine makes a record current to print it (the groups it opens, the
    // detail band), with the pipeline standing on that record. Attached in code.
    std::function<void(DataPipeline& pipeline)> onTraverse;
};

// Rows held in memory, used for layouts fed from computed lists and for tests.
class TablePipeline : public DataPipeline {
public:
    explicit TablePipeline(QStringList fields, std::vector<QVariantList> rows = {});
    void appendRow(QVariantList row);
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant fieldValue(const QString& field) const override;
    QStringList fieldNames() const override;
    qint64 bookmark() const override;
    void gotoBookmark(qint64 position) override;

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
    qint64 current_ = 0;
};

// Master-detail: the rows of a detail pipeline whose link fields equal the master's current
// values. It reads the master at every first(), so a sub-report printed for each master row
// sees that row's details. The detail rows are read once per render into an index by their link
// values, so that a sub-report per master row costs its own rows only.
class DetailPipeline : public DataPipeline {
public:
    struct Link {
        QString masterField;
        QString detailField;
    };
    DetailPipeline(DataPipeline& master, DataPipeline& detail, std::vector<Link> links);
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant fieldValue(const QString& field) const override;
    QStringList fieldNames() const override;
    qint64 bookmark() const override;
    void gotoBookmark(qint64 position) override;
    void beginRender() override;

private:
    std::string keyOf(const DataPipeline& from, bool master) const;
    void moveDetail();
    qint64 rowCount() const { return qint64(rowsEnd_ - rowsBegin_); }
    DataPipeline& master_;
    DataPipeline& detail_;
    std::vector<Link> links_;
    bool indexed_ = false;
    // (link values, detail bookmark) of every detail row, in the order of the values and, for
    // equal values, of the detail rows: one sorted table rather than a list per value.
    std::vector<std::pair<std::string, qint64>> index_;
    size_t rowsBegin_ = 0;   // the current master's detail rows in index_
    size_t rowsEnd_ = 0;
    qint64 current_ = 0;
};

} // namespace report
