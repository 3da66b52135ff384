/*
 * Combines a layout, the pipelines registered by name and the drill-down state into rendered
 * documents. The layout can be swapped at any time, by hand or from a template, and each render
 * uses whatever is set at that moment.
 */
#include "platform/report/Report.h"

#include "platform/report/RtmFormat.h"

#include <stdexcept>

namespace report {

Report::Report(std::unique_ptr<ReportLayout> layout) : layout_(std::move(layout))
{
    if (!layout_)
        throw std::invalid_argument("Report needs a layout");
}

void Report::setLayout(std::unique_ptr<ReportLayout> layout)
{
    if (!layout)
        throw std::invalid_argument("Report needs a layout");
    // The old layout is destroyed here, so references obtained from layout() before this call
    // dangle.
    layout_ = std::move(layout);
}

void Report::setPipeline(const QString& name, DataPipeline* pipeline) { pipelines_[name] = pipeline; }

bool Report::loadTemplate(const QString& folder, const QString& name)
{
    const QString path = findTemplate(folder, name);
    if (path.isEmpty())
        return false;
    // The path is recorded only after loading has succeeded; if loading throws, the layout and the
    // recorded path both stay as they were.
    layout_ = report::loadTemplate(path);
    templateFile_ = path;
    return true;
}

RenderedDocument Report::render(const QDateTime& printTime)
{
    RenderOptions options;
    options.drillDowns = drillDowns;
    return render(options, printTime);
}

RenderedDocument Report::render(const RenderOptions& options, const QDateTime& printTime)
{
    RenderedDocument doc = renderLayout(*layout_, pipelines_, printTime, options);
    doc.title = documentName.isEmpty() ? layout_->name : documentName;
    return doc;
}

RenderedDocument Report::renderCopies(int copies, const std::function<void(int)>& beforeCopy, const QDateTime& printTime)
{
    RenderedDocument all;
    // Zero or negative counts still give one copy. The callback runs before its copy is rendered,
    // so changes it makes to the layout or documentName show in that copy; the title kept is the
    // last copy's.
    for (int i = 0; i < std::max(1, copies); ++i) {
        if (beforeCopy)
            beforeCopy(i);
        RenderedDocument one = render(printTime);
        all.title = one.title;
        for (RenderedPage& page : one.pages)
            all.pages.push_back(std::move(page));
    }
    return all;
}

} // namespace report
