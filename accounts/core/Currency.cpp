/*
 * Edits currencies together with their dated rates and can fetch rates from a service. Save first
 * brings open entries into the data sets, then checks the currency and hands over to the base
 * form. UpdateRates walks the currencies and calls updateCurrent for each, which asks the source
 * and passes the rate to TMasterSets. The source is the one set by SetCurrencyRateSource or,
 * without one, the installation's service. Fetched rates stay in the change log until Save.
 */
#include "accounts/core/Currency.h"

#include "accounts/core/CurrencyConvertor.h"
#include "accounts/core/CurrencyRateSource.h"
#include "accounts/core/MasterSets.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using platform::db::ClientDataSet;

namespace {

// A source put in place of the installation's service; null means none. It is not owned here, so
// it must outlive its use.
CurrencyRateSource* rateSource = nullptr;

SmallMasterLayout currencyLayout()
{
    TdmAccounts& dm = dmAccounts();
    TMasterSets& sets = Masters();
    return {
        .set = &sets.cdsCurrency,
        .details = {&sets.cdsCurrencyDet},
        .lookups = {&dm.cdsCurrencyL},
        .fields = {{.field = "CURRENCY_CODE", .caption = "Currency Code", .charCase = ui::CharCase::Upper},
                   {.field = "CURRENCY_NAME", .caption = "Currency Name"},
                   {.field = "PREFIX", .caption = "Prefix"},
                   {.field = "SUFFIX", .caption = "Suffix"},
                   {.field = "CONV_FACTOR", .caption = "Conv.Rate", .kind = ui::EditorKind::Number},
                   {.field = "DECIMALS", .caption = "Decimals", .kind = ui::EditorKind::Number}},
        .columns = {{.field = "CURRENCY_CODE", .caption = "Currency Code"},
                    {.field = "CURRENCY_NAME", .caption = "Currency Name"},
                    {.field = "PREFIX", .caption = "Prefix"},
                    {.field = "SUFFIX", .caption = "Suffix"},
                    {.field = "CONV_FACTOR", .caption = "Conv.Rate"},
                    {.field = "DECIMALS", .caption = "Decimals"}},
        .searchSql = "select CURRENCY_CODE, CURRENCY_NAME, CONV_FACTOR from CURRENCY",
        .keyField = "CURRENCY_CODE",
        .searchField = "CURRENCY_NAME",
    };
}

void waitTwoSeconds()
{
    // A local event loop keeps the window painting and reacting during the pause, where a plain
    // sleep would freeze it. Other events, clicks included, can therefore run before this returns.
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

CurrencyRateSource* currencyRateSource()
{
    if (rateSource)
        return rateSource;
    // The installation's service, as its settings are now.
    static std::unique_ptr<CurrencyRateSource> installed;
    // Each call builds the service anew and destroys the one before, so a pointer returned earlier
    // must not be kept across calls. The result may be null, which callers have to test.
    installed = GetCurrencyConvertorSoap();
    return installed.get();
}

void SetCurrencyRateSource(CurrencyRateSource* source)
{
    // Passing null goes back to the installation's service.
    rateSource = source;
}

TCurrencyForm::TCurrencyForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Currency"), currencyLayout(), parent)
{
    TMasterSets& sets = Masters();
    // Closed and opened again so that the form starts with rates freshly read, even if the set was
    // already open.
    sets.cdsCurrencyDet.Close();
    sets.cdsCurrencyDet.Open();
    grdRates = new ui::DataGrid(pnlBody);
    grdRates->setObjectName(QStringLiteral("grdRates"));
    grdRates->setDataSet(&sets.cdsCurrencyDet);
    grdRates->setColumns({{.field = "CURRENCY_CODE", .caption = "Currency Code", .readOnly = true},
                          {.field = "NDATE", .caption = "Date", .editor = ui::ColumnEditor::Date},
                          {.field = "CONV_FACTOR", .caption = "Rate", .editor = ui::ColumnEditor::Number}});
    bodyLayout->addWidget(grdRates, 1);
    btnAddRate = new QPushButton(QStringLiteral("Add"), pnlBody);
    btnDeleteRate = new QPushButton(QStringLiteral("Delete"), pnlBody);
    // The service is not part of the standard layout.
    btnUpdateSelected = new QPushButton(QStringLiteral("Update Selected"), pnlBody);
    btnUpdateAll = new QPushButton(QStringLiteral("Update All"), pnlBody);
    lblGettingRate = new QLabel(QStringLiteral("Getting Currency Rate from the Web"), pnlBody);
    lblGettingRate->hide();
    for (QWidget* widget : std::initializer_list<QWidget*>{btnAddRate, btnDeleteRate, btnUpdateSelected, btnUpdateAll,
                                                          lblGettingRate})
        bodyLayout->addWidget(widget);
    // Decided once, when the form is built: without a service both update buttons stay hidden and
    // rates are typed by hand.
    const bool hasService = currencyRateSource() != nullptr;
    btnUpdateSelected->setVisible(hasService);
    btnUpdateAll->setVisible(hasService);

    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnAddRate, [this, &sets] {
        sets.cdsCurrencyDet.Append();
        grdRates->setFocus();
    });
    bindClick(btnDeleteRate, [this] { btnDeleteRateClick(); });
    bindClick(btnUpdateSelected, [this] { UpdateRates(false); });
    bindClick(btnUpdateAll, [this] { UpdateRates(true); });
}

void TCurrencyForm::btnSaveClick()
{
    // Text still in an editor has to reach the data set first, or the checks below would test the
    // old values.
    ui::flushEditors(this);
    // A rate row being entered counts: the currency's rate follows it.
    Masters().cdsCurrencyDet.CheckBrowseMode();
    if (trimmedValue(QStringLiteral("CURRENCY_CODE")).isEmpty())
        throw InitError(QStringLiteral("Currency Code cannot be empty."));
    ClientDataSet& currencies = Masters().cdsCurrency;
    // Zero is refused as well, so the smallest accepted value is 1.
    if (currencies.FieldByName(QStringLiteral("DECIMALS")).AsInteger() <= 0)
        throw InitError(QStringLiteral("Invalid value for decimal."));
    if (trimmedValue(QStringLiteral("PREFIX")).isEmpty())
        throw InitError(QStringLiteral("Prefix cannot be empty."));
    bool isNumber = false;
    const double rate = currencies.FieldByName(QStringLiteral("CONV_FACTOR")).Value().toDouble(&isNumber);
    // Two tests are needed: a value that does not convert fails isNumber, while 0 or -1 converts
    // but is not a usable rate.
    if (!isNumber || rate <= 0)
        throw InitError(QStringLiteral("Invalid value for Conv.Rate"));
    TSmallMasterForm::btnSaveClick();
    // Comes after the save, and is skipped when a check or the save throws.
    dmAccounts().CurrenciesChanged();
}

void TCurrencyForm::btnDeleteRateClick()
{
    ClientDataSet& rates = Masters().cdsCurrencyDet;
    if (rates.IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Delete this Record?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes)
        rates.Delete();
}

void TCurrencyForm::UpdateRates(bool all)
{
    ClientDataSet& currencies = Masters().cdsCurrency;
    if (currencies.IsEmpty())
        return;
    lblGettingRate->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor hides the label and restores the cursor on every way out, exceptions
    // included. Without it a failed update could leave the wait cursor on.
    struct Restore
    {
        QLabel* label;
        ~Restore()
        {
            label->hide();
            QApplication::restoreOverrideCursor();
        }
    } restore{lblGettingRate};
    // updateCurrent stands first so that it runs once even when all is false. With all true,
    // starting at the second of four currencies, it takes the second, third and fourth and pauses
    // twice. A failure ends the walk, so its message appears once and not for each remaining
    // currency.
    while (updateCurrent() && all) {
        // The current currency's rate row is posted: the next currency may be taken.
        currencies.Next();
        // Tested before the pause, so there is no wait after the last currency.
        if (currencies.Eof())
            break;
        waitTwoSeconds();
    }
    // Moving on wrote the rates of the currencies before into the change log: the entry stays
    // open so that Save writes them.
    if (currencies.State() == platform::db::DataSetState::Browse &&
        (currencies.ChangeCount() > 0 || Masters().cdsCurrencyDet.ChangeCount() > 0))
        currencies.Edit();
}

bool TCurrencyForm::updateCurrent()
{
    TMasterSets& sets = Masters();
    const QString code = sets.cdsCurrency.FieldByName(QStringLiteral("CURRENCY_CODE")).AsString().trimmed();
    const QString base = dmAccounts().AC_BaseCurrency();
    // A missing service, a currency it does not offer and an error raised by the service itself
    // all end in the one catch below, which tells the user and returns false.
    try {
        CurrencyRateSource* source = currencyRateSource();
        if (!source)
            throw std::runtime_error("no rate service");
        const QStringList known = source->Currencies();
        // Both ends of the conversion must be offered, the currency and the base currency, before
        // a rate is requested.
        if (!known.contains(code) || !known.contains(base))
            throw std::runtime_error("currency not offered");
        // The rate is asked from the currency to the base currency; swapping the arguments would
        // ask for the opposite conversion.
        sets.TakeServiceRate(source->ConversionRate(code, base));
        return true;
    } catch (const std::exception&) {
        ui::ShowInformation(
            QStringLiteral("Cannot connect to webservice to get currency rate!\nPlease enter rates manually."));
        return false;
    }
}
