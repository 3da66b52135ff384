#pragma once
// Machine-readable codes: linear and stacked barcodes (zint) and QR codes (libqrencode). Both
// print as vector bars so that scanners read them sharp at any resolution.
#include "platform/report/ReportComponent.h"

#include <QColor>
#include <QFont>

namespace report {

enum class BarcodeSymbology { Code128, Code39, Ean13, UpcA, Itf14, Pdf417, DataMatrix };

class BarcodeComponent : public ReportComponent {
public:
    BarcodeComponent();
    ComponentKind kind() const override { return ComponentKind::Barcode; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<BarcodeComponent>(*this); }
    double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const override;
    void writeProperties(QJsonObject& json) const override;
    void readProperties(json::Reader& in) override;

    BarcodeSymbology symbology = BarcodeSymbology::Code128;
    QString text;                 // the encoded data, unless `data` names a field
    FieldRef data;
    bool showText = true;         // the human-readable text under the bars
    QFont font;
    QColor color = Qt::black;
};

enum class QrErrorLevel { Low, Medium, Quartile, High };

class QRCodeComponent : public ReportComponent {
public:
    ComponentKind kind() const override { return ComponentKind::QRCode; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<QRCodeComponent>(*this); }
    double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const override;
    void writeProperties(QJsonObject& json) const override;
    void readProperties(json::Reader& in) override;

    QString text;                 // encoded as UTF-8, unless `data` names a field
    FieldRef data;
    QrErrorLevel errorLevel = QrErrorLevel::Medium;
    static constexpr int kMaxQuietZone = 100;
    int quietZone = 2;            // blank modules around the code, up to kMaxQuietZone
    QColor color = Qt::black;
};

// The dark modules of a QR code for the UTF-8 bytes of text, row by row; empty when the text
// cannot be encoded (too long for any version).
std::vector<std::vector<bool>> qrModules(const QByteArray& bytes, QrErrorLevel level);

} // namespace report
