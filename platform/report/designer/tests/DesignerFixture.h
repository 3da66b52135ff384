#pragma once
// What the designer's widget tests share: a designer shown offscreen with its dialogs answered,
// and the mouse and key work of a user on it.
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/DialogHook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace designer_tests {

using report::designer::BandCanvas;
using report::designer::ComponentRef;
using report::designer::ReportDesigner;
using report::designer::boundsOf;

inline QJsonObject fileJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline void drag(QWidget* widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// Writes a text into a property editor of the panel as a user types it.
inline void typeProperty(ReportDesigner& designer, const QString& key, const QString& text)
{
    QCoreApplication::processEvents();
    QWidget* edit = designer.properties().findChild<QWidget*>(key);
    ASSERT_NE(edit, nullptr) << key.toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(edit))
        edit = combo->lineEdit();
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit))
        spin->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        designer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    BandCanvas& canvas() { return designer.canvas(); }
    // Places a component of the palette by a click at these millimetres of the band.
    ComponentRef place(const QString& type, const QString& band, QPointF mm)
    {
        designer.paletteAction(type)->trigger();
        const QRect body = canvas().bandRect(band);
        QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                          body.topLeft() + (mm * canvas().pixelsPerMm()).toPoint());
        return ComponentRef{band, designer.document().componentCount(band) - 1};
    }
    QRectF bounds(const ComponentRef& ref) { return boundsOf(designer.document().component(ref)); }

    QTemporaryDir dir;
    ui::DialogAnswers answers;
    ReportDesigner designer;
};

} // namespace designer_tests
