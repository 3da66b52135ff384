#pragma once
// A report as the program holds it: a layout (built in code, or replaced by a template file),
// the pipelines its names refer to, and its document name.
#include "platform/report/Paginator.h"
#include "platform/report/ReportLayout.h"

#include <functional>
#include <memory>

namespace report {

class Report {
public:
    explicit Report(std::unique_ptr<ReportLayout> layout = std::make_unique<ReportLayout>());

    ReportLayout& layout() { return *layout_; }
    const ReportLayout& layout() const { return *layout_; }
    void setLayout(std::unique_ptr<ReportLayout> layout);

    // Pipelines are not owned; they must outlive the renders.
    void setPipeline(const QString& name, DataPipeline* pipeline);
    const PipelineMap& pipelines() const { return pipelines_; }

    // Replaces the layout with the template of that name in folder, when there is one
    // (case-insensitive, see findTemplate). Returns whether a template was loaded; a template
    // that exists but cannot be read throws.
    bool loadTemplate(const QString& folder, const QString& name);
    QString templateFile() const { return templateFile_; }

    // The name of the printed document: the title of PDFs and of the preview.
    QString documentName;

    RenderedDocument render(const QDateTime& printTime = QDateTime::currentDateTime());
    // Collated copies in one document: beforeCopy(i) runs before copy i (from 0) is laid out,
    // so that a copy can carry its own caption.
    RenderedDocument renderCopies(int copies, const std::function<void(int copyIndex)>& beforeCopy,
                                  const QDateTime& printTime = QDateTime::currentDateTime());

private:
    std::unique_ptr<ReportLayout> layout_;
    PipelineMap pipelines_;
    QString templateFile_;
};

} // namespace report
