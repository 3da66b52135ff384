// The template reader refuses malformed input with the key path of what is wrong, and never
// crashes, hangs or reads a wrong value as a default; rich memos lay out in bounded time and
// show pictures only from the layout or from data.
#include "ReportFixtures.h"

#include "platform/report/PdfOutput.h"
#include "platform/report/RichText.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/TextComponents.h"
#include "testkit/TimeBound.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>
#include <random>

using namespace report;

namespace {

// The version is pasted in as raw JSON, not quoted, so a caller can pass "3" for a number or
// "\"2\"" for a text and test how the reader tells them apart.
QByteArray withLayout(const char* layoutJson, const char* version = "2")
{
    return QByteArray(R"({"format":"zentu-rtm","version":)") + version + R"(,"layout":)" + layoutJson + "}";
}

// The component becomes the only element of the detail band's list, which is why the expected
// messages in the table below name it as layout.bands.detail.components[0].
QByteArray withComponent(const char* componentJson)
{
    // The joined bytes are a temporary that lives until the end of this statement, so the pointer
    // stays valid while withLayout copies the text into its own result.
    return withLayout((QByteArray(R"({"bands":{"detail":{"height":5,"components":[)") + componentJson + "]}}}").constData());
}

// Turns the reader's exception into a value to compare: the message when the bytes are refused, an
// empty string when they load. Only std::runtime_error is caught, so an exception of another type
// leaves the helper and fails the test that called it.
QString refusal(const QByteArray& bytes)
{
    try {
        readTemplate(bytes);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    // A null QString compares equal to "", which is what the checks for accepted input rely on.
    return QString();
}

// Builds from the inside out: each pass wraps the layout so far in a sub-report in a new layout's
// detail band. Depth 0 is a bare empty layout, depth 1 a layout holding one sub-report with an
// empty layout, and depth n has n sub-reports above the innermost layout.
QByteArray nestedSubReports(int depth)
{
    QByteArray layout = "{}";
    for (int i = 0; i < depth; ++i)
        layout = R"({"bands":{"detail":{"components":[{"type":"subReport","layout":)" + layout + "}]}}}";
    return withLayout(layout.constData());
}

} // namespace

TEST(TemplateStrict, MalformedInputIsRefusedNamingItsKeyPath)
{
    // Each row gives a label for the failure text, the bytes to read, and a part of the message
    // that must appear. Where the exact place matters the whole key path is given; elsewhere its
    // tail is enough, since the check looks for the text anywhere in the message.
    const struct { const char* what; QByteArray bytes; const char* says; } cases[] = {
        {"quiet zone past an int", withComponent(R"({"type":"qrCode","quietZone":2000000000})"),
         "layout.bands.detail.components[0].quietZone: expected a whole number from 0 to 100"},
        {"font size past a conversion", withComponent(R"({"type":"label","font":{"size":1e12}})"),
         "layout.bands.detail.components[0].font.size: expected a number from 1 to 1000"},
        {"no layout", R"({"format":"zentu-rtm","version":2})", "layout: missing"},
        {"version as text", withLayout("{}", "\"2\""), "version: expected a whole number from 1 to 2, found \"2\""},
        {"newer version", withLayout("{}", "3"), "version: expected a whole number from 1 to 2, found 3"},
        {"no version", R"({"format":"zentu-rtm","layout":{}})", "version: missing"},
        {"height as text", withComponent(R"({"type":"label","height":"20"})"),
         "layout.bands.detail.components[0].height: expected a number from 0 to 10000, found \"20\""},
        {"visible as text", withComponent(R"({"type":"label","visible":"false"})"),
         "layout.bands.detail.components[0].visible: expected true or false, found \"false\""},
        {"misspelt key", withComponent(R"({"type":"label","heigth":5})"),
         "layout.bands.detail.components[0].heigth: not a property the format knows"},
        {"negative width", withComponent(R"({"type":"label","width":-4})"), "components[0].width"},
        {"component not an object", withComponent("7"), "layout.bands.detail.components[0]: expected an object, found 7"},
        {"no type", withComponent(R"({"name":"x"})"), "components[0].type: a component needs its type"},
        {"unknown type", withComponent(R"({"type":"hologram"})"), "components[0].type: expected one of label"},
        {"colour by name", withComponent(R"({"type":"label","color":"red"})"), "components[0].color: expected a colour"},
        {"band not an object", withLayout(R"({"bands":{"title":[]}})"), "layout.bands.title: expected an object, found an array"},
        {"unknown band", withLayout(R"({"bands":{"footnote":{}}})"), "layout.bands.footnote: not a property"},
        {"margins filling the page", withLayout(R"({"page":{"margins":{"left":150,"right":150}}})"), "layout.page.margins: the margins leave no room"},
        {"unknown paper", withLayout(R"({"page":{"paper":"Papyrus"}})"), "layout.page.paper: unknown paper \"Papyrus\""},
        {"group field as number", withLayout(R"({"groups":[{"name":"G","field":3}]})"), "layout.groups[0].field: expected a text"},
        {"sub-report without layout", withComponent(R"({"type":"subReport"})"), "components[0].layout: a sub-report needs its layout"},
        {"sub-reports nested too deep", nestedSubReports(40), "nested deeper than 16 levels"},
        {"region holding a sub-report", withComponent(R"({"type":"region","components":[{"type":"subReport","layout":{}}]})"),
         "components[0].components: a region cannot hold a sub-report"},
        {"picture name with a path", withLayout(R"({"images":{"../logo":null}})"), "layout.images.../logo: a picture's name"},
        {"picture that is no PNG", withLayout(R"({"images":{"logo":"bm90IGEgcGljdHVyZQ=="}})"), "layout.images.logo: not a PNG picture"},
        {"print-on scope unknown", withComponent(R"({"type":"label","printOn":"firstPage"})"), "components[0].printOn: expected one of everyPage"},
        {"not JSON", "{ nope", "not JSON"},
        {"JSON but an array", "[1,2]", "not a report template"},
    };
    for (const auto& c : cases) {
        // Input that loads by mistake gives an empty message, which contains none of the expected
        // texts, so wrong acceptance fails here just as a wrong message does.
        const QString message = refusal(c.bytes);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << c.what << ": " << message.toStdString();
    }
    // Within the limits the same keys read.
    EXPECT_EQ(refusal(withComponent(R"({"type":"qrCode","quietZone":100,"height":20,"visible":false})")), "");
    // Sixteen levels is the deepest nesting still read; together with the 40-level case above this
    // holds the limit from both sides.
    EXPECT_EQ(refusal(nestedSubReports(16)), "");
    EXPECT_EQ(refusal(withLayout("{}", "1")), "");   // files of the first version still read
}

// Damages a valid template in 300 ways and accepts two outcomes for each: a layout, or a
// std::runtime_error with the reader's own prefix. An exception of another type, a null layout or
// a slow run fails the test.
TEST(TemplateStrict, RandomMutationsLoadOrAreRefused)
{
    // The base goes through a saved file, so the mutations start from exactly what the writer
    // produces.
    const QString path = tempPath("mutation-base.rtm");
    saveTemplate(*buildSalesLayout(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject base = QJsonDocument::fromJson(file.readAll()).object();

    // The seed is fixed and the standard defines this generator's sequence, so a failing mutation
    // comes back on the next run.
    std::mt19937 random(20240630);
    // Gives a number from 0 to n - 1. The lower bound of 1 keeps the remainder from dividing by
    // zero, so pick(0) is 0.
    auto pick = [&](int n) { return int(random() % unsigned(std::max(1, n))); };
    const QJsonValue replacements[] = {QJsonValue("20"), QJsonValue(1e12), QJsonValue(-1), QJsonValue(true),
                                       QJsonValue(QJsonValue::Null), QJsonValue(QJsonArray{1}), QJsonValue(QJsonObject{{"x", 1}}),
                                       QJsonValue(2147483648.0), QJsonValue(0.5), QJsonValue(""), QJsonValue("#12")};
    // Changes one value somewhere in the tree: replaced, removed, or joined by an unknown key.
    std::function<QJsonValue(const QJsonValue&)> mutate = [&](const QJsonValue& v) -> QJsonValue {
        // Three times in four the walk goes one level deeper, otherwise the change lands on this
        // object itself. Qt's JSON values are copies, so the changed child has to be written back
        // at each level on the way up, and the base stays as it was for the next round.
        if (v.isObject() && !v.toObject().isEmpty() && pick(4) != 0) {
            QJsonObject o = v.toObject();
            const QString key = o.keys().at(pick(int(o.size())));
            o[key] = mutate(o.value(key));
            return o;
        }
        // An array keeps its length here; one element is mutated in place. An empty array, or one
        // where the walk stops, falls through to the replacements at the end.
        if (v.isArray() && !v.toArray().isEmpty() && pick(4) != 0) {
            QJsonArray a = v.toArray();
            const int at = pick(int(a.size()));
            a[at] = mutate(a.at(at));
            return a;
        }
        // An object where the walk stopped is edited one time in three and otherwise replaced as a
        // whole.
        if (v.isObject() && pick(3) == 0) {
            QJsonObject o = v.toObject();
            // An empty object has no key to remove, so it gets the unknown key instead.
            if (!o.isEmpty() && pick(2) == 0)
                o.remove(o.keys().at(pick(int(o.size()))));
            else
                o["unexpected"] = 1;
            return o;
        }
        // Plain values end up here every time. The choices mix wrong types with numbers at awkward
        // places, such as 2147483648, one more than a 32-bit int holds.
        return replacements[pick(int(std::size(replacements)))];
    };

    QElapsedTimer timer;
    timer.start();
    int loaded = 0, refused = 0;
    for (int i = 0; i < 300; ++i) {
        // When the root itself is swapped for something that is not an object, toObject() gives an
        // empty object, so the reader is then handed {}.
        const QByteArray bytes = QJsonDocument(mutate(base).toObject()).toJson(QJsonDocument::Compact);
        try {
            auto layout = readTemplate(bytes);
            ASSERT_TRUE(layout);
            ++loaded;
        } catch (const std::runtime_error& e) {
            // The prefix shows that the refusal was raised as a template error and is not some
            // other runtime error passing through.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("report template: ")) << e.what();
            ++refused;
        }
    }
    EXPECT_EQ(loaded + refused, 300);
    // More than half must be refused: a reader that quietly took wrong values as defaults would
    // load far more of them and fail here.
    EXPECT_GT(refused, 150);
    EXPECT_GT(loaded, 0);    // some mutations are valid templates (a null colour, a removed default)
    EXPECT_LT(timer.elapsed(), testkit::timeBoundMs(3000));
}

TEST(TemplateStrict, RichMemosLayOutInBoundedTimeAndOpenNoFiles)
{
    // Tables nested deeper than any real memo, coming from row data, print as text.
    QString nested = "deep text";
    // The text ends up inside 20 tables, and the checks below expect its words in the PDF but no
    // table tag in the laid-out item.
    for (int i = 0; i < 20; ++i)
        nested = "<table><tr><td>" + nested + "</td></tr></table>";
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString localPng = tempPath("local-picture.png");
    logo.save(localPng);
    // The second row asks for three pictures: a file by its plain path, the same file as a file
    // URL, and "logo", the name the layout registers below. The file really exists, so leaving it
    // out cannot be put down to a missing picture.
    TablePipeline rows({"HTML"}, {{nested}, {"<p>before<img src=\"" + localPng + "\">after<img src=\"file://" + localPng
                                             + "\"><img src=\"logo\"></p>"}});
    Report report;
    ReportLayout& l = report.layout();
    l.pipeline = "Rows";
    l.images["logo"] = logo;
    l.detail.heightMm = 10;
    auto& memo = l.detail.add<MemoComponent>("Html", {0, 0, 150, 10});
    memo.rich = true;
    memo.data = {"", "HTML"};
    report.setPipeline("Rows", &rows);

    QElapsedTimer timer;
    timer.start();
    // The time limit covers both the rendering and the PDF writing, since either step lays out the
    // rich text.
    const RenderedDocument doc = report.render();
    const QString pdf = tempPath("rich.pdf");
    writePdf(doc, pdf);
    EXPECT_LT(timer.elapsed(), testkit::timeBoundMs(5000));
    EXPECT_TRUE(runTool("pdftotext", {pdf, "-"}).contains("deep text"));

    QStringList html;
    for (const RenderItem& item : doc.pages.front().items)
        html << item.text;
    // An assertion that stops the test, because the lines below index both items: html[0] is the
    // nested table, html[1] the row with the pictures.
    ASSERT_EQ(html.size(), 2);
    EXPECT_FALSE(html[0].contains("<table"));
    // The layout's own picture is carried along; the local files are left out.
    EXPECT_FALSE(html[1].contains(localPng));
    // One of the three image tags is left, and the next check shows it is the layout's picture,
    // embedded as PNG data and no longer a name to look up.
    EXPECT_EQ(html[1].count("<img"), 1);
    EXPECT_TRUE(html[1].contains("data:image/png;base64,"));

    // Nor does the document that lays the HTML out open a file itself.
    const auto document = richTextDocument("<img src=\"" + localPng + "\">", QFont(), 100);
    // The picture is looked up under both spellings, as a file URL and as the bare path used in
    // the tag; an invalid value means the document holds no picture for it.
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(localPng)).isValid());
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl(localPng)).isValid());

    // Tables nested as deep as real memos nest them still lay out as tables, quickly.
    QString shallow = "cell";
    // Builds exactly the permitted number of levels, each with a second cell beside the nested
    // table, so the layout has columns to measure at every depth.
    for (int i = 0; i < kMaxTableNesting; ++i)
        shallow = "<table border=1><tr><td>" + shallow + "</td><td>x</td></tr></table>";
    // At the limit the HTML must come back unchanged, character for character; an off-by-one in
    // the nesting check would show here.
    EXPECT_EQ(safeRichText(shallow, {}), shallow);
    timer.restart();
    // Asking for the size makes the document lay itself out; building it alone would not time the
    // work that nesting makes expensive.
    richTextDocument(shallow, QFont(), 2000)->size();
    EXPECT_LT(timer.elapsed(), testkit::timeBoundMs(2000));
}
