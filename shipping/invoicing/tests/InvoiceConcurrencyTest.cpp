// Eight workstations saving invoices and jobs into one company at once, each a program of its own
// (this binary started again as a workstation) signed in to the same database file, saving
// through the invoice and sea import screens without pause: fewer than one save in a hundred is
// refused, and the numbers of the saved invoices and jobs run without a gap or a duplicate.
#include "InvoiceScreenFixture.h"

#include "accounts/core/VoucherSave.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/jobs/S_SeaImport.h"
#include "testkit/LedgerCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>

namespace {

constexpr int Workstations = 8;
constexpr int SavesEach = 25;

const char* const CompanyVariable = "ZENTU_INVOICE_WORKSTATION_COMPANY";
const char* const StartVariable = "ZENTU_INVOICE_WORKSTATION_START";
const char* const SeatVariable = "ZENTU_INVOICE_WORKSTATION_SEAT";

// What a workstation writes for the test that started it, one line each, behind this mark.
const QString Mark = QStringLiteral("INVOICE-WORKSTATION ");

void report(const QString& line)
{
    std::printf("%s%s\n", qPrintable(Mark), qPrintable(line));
    std::fflush(stdout);
}

// A new invoice for the house on the shown screen: 10.005 in the base currency, or 10.01 US
// dollars at 3.6725 on every other one.
class ConcurrentInvoices : public InvoiceScreenFixture
{
public:
    static void fillInvoice(int save);
    // A new job of one house on the sea import screen, its bill of lading numbered by the entry.
    static void typeJob(TS_SeaImportForm& jobs, int save);
};

void ConcurrentInvoices::typeJob(TS_SeaImportForm& jobs, int save)
{
    jobs.btnNew->click();
    jobs.btnAdd->click();
    platform::db::ClientDataSet& houses = dmShipping().cdsSeaImpDet;
    houses.FieldByName(QStringLiteral("BL_NO")).SetValue(QStringLiteral("NEW-%1").arg(save));
    houses.FieldByName(QStringLiteral("INVOICE_TO")).SetValue(Customer);
}

void ConcurrentInvoices::fillInvoice(int save)
{
    platform::db::ClientDataSet& doc = dmShipping().cdsInvHdr;
    const auto set = [&doc](const char* name, const QVariant& value) { doc.FieldByName(QLatin1String(name)).SetValue(value); };
    set("JOB_TYPE", QStringLiteral("SI"));
    set("JOB_NO", JobNo);
    set("JOB_KEY", JobKey);
    set("HOUSE_KEY", 1);
    set("HOUSE_NO", QStringLiteral("HBL-1"));
    set("AC_CODE", Customer);
    set("SALESAC_CODE", Sales);
    if (save % 2 == 1) {
        set("CURR_CODE", QStringLiteral("USD"));
        set("EXCH_RATE", 3.6725);
    } else {
        set("EXCH_RATE", 1);
    }
    platform::db::ClientDataSet& lines = dmShipping().cdsInvDet;
    lines.Append();
    lines.FieldByName(QStringLiteral("NARRATION")).SetValue(QStringLiteral("OCEAN FREIGHT"));
    lines.FieldByName(QStringLiteral("WEIGHT")).SetValue(1);
    lines.FieldByName(QStringLiteral("RATE")).SetValue(save % 2 == 1 ? 10.01 : 10.005);
    lines.Post();
}

// One workstation: started by the test below, never on its own.
TEST(InvoiceWorkstation, SavesInvoicesIntoTheCompanyItIsGiven)
{
    const QString company = qEnvironmentVariable(CompanyVariable);
    if (company.isEmpty())
        GTEST_SKIP() << "a workstation of EightWorkstationsSavingAtOnce, started by it";
    testkit::ProgramSession session({}, company);
    ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
    const testkit::ProgramSession::Opened opened = session.openForm("SP", 21000001);
    auto* screen = qobject_cast<TS_InvBaseForm*>(opened.screen);
    ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
    const testkit::ProgramSession::Opened jobOpened = session.openForm("SP", 20200070);
    auto* jobs = qobject_cast<TS_SeaImportForm*>(jobOpened.screen);
    ASSERT_NE(jobs, nullptr) << jobOpened.messages.join('|').toStdString();
    report(QStringLiteral("ready"));
    // All workstations start saving together.
    while (!QFile::exists(qEnvironmentVariable(StartVariable)))
        QThread::msleep(20);
    for (int save = 0; save < SavesEach; ++save) {
        const QStringList entered = session.runAsUserAction([&] {
            screen->btnNew->click();
            ConcurrentInvoices::fillInvoice(save + qEnvironmentVariableIntValue(SeatVariable));
        });
        ASSERT_TRUE(entered.isEmpty()) << entered.join('|').toStdString();
        const QStringList shown = session.runAsUserAction([&] { screen->btnSave->click(); });
        if (shown.isEmpty()) {
            report(QStringLiteral("saved %1").arg(dmShipping().cdsInvHdr.FieldByName(QStringLiteral("VOUCHER_NO")).AsInteger()));
        } else {
            report(QStringLiteral("refused ") + shown.join('|'));
            session.runAsUserAction([&] { screen->btnUndo->click(); });
        }
        const QStringList typed = session.runAsUserAction(
            [&] { ConcurrentInvoices::typeJob(*jobs, qEnvironmentVariableIntValue(SeatVariable) * 1000 + save); });
        ASSERT_TRUE(typed.isEmpty()) << typed.join('|').toStdString();
        const QStringList jobShown = session.runAsUserAction([&] { jobs->btnSave->click(); });
        if (jobShown.isEmpty()) {
            report(QStringLiteral("job ") + dmShipping().cdsSeaImpHdr.FieldByName(QStringLiteral("JOB_NO")).AsString());
        } else {
            report(QStringLiteral("job refused ") + jobShown.join('|'));
            session.runAsUserAction([&] { jobs->btnUndo->click(); });
        }
    }
}

TEST_F(ConcurrentInvoices, EightWorkstationsSavingAtOnce)
{
    // The first invoice of the year makes the counter and the balance rows.
    TS_InvBaseForm* screen = open(1, true);
    ASSERT_NE(screen, nullptr);
    hdr("SALESAC_CODE").SetValue(Sales);
    hdr("EXCH_RATE").SetValue(1);
    addLine(1, 10.005);
    ASSERT_EQ(click(screen->btnSave), QStringList());
    ASSERT_EQ(counter(1).toInt(), 1);

    // The company's job was written with its key; new jobs take theirs from the series after it.
    exec("ALTER SEQUENCE S_SEAKEY RESTART WITH 100");

    QTemporaryDir flags;
    ASSERT_TRUE(flags.isValid());
    const QString start = flags.filePath("start");
    const QString company = QFileInfo(session.databaseFolder() + "/DB_TST.FDB").canonicalFilePath();
    std::vector<std::unique_ptr<QProcess>> workstations;
    std::vector<QString> output(Workstations);
    for (int seat = 0; seat < Workstations; ++seat) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(CompanyVariable, company);
        environment.insert(StartVariable, start);
        environment.insert(SeatVariable, QString::number(seat));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=InvoiceWorkstation.*"});
        ASSERT_TRUE(process->waitForStarted(10000)) << process->errorString().toStdString();
        workstations.push_back(std::move(process));
    }
    const auto readAll = [&] {
        for (int seat = 0; seat < Workstations; ++seat)
            output[size_t(seat)] += QString::fromLocal8Bit(workstations[size_t(seat)]->readAll());
    };
    for (int waited = 0; waited < 6000; ++waited) {
        for (const auto& process : workstations)
            process->waitForReadyRead(1);
        readAll();
        if (std::all_of(output.begin(), output.end(), [](const QString& out) { return out.contains(Mark + "ready"); }))
            break;
    }
    QFile(start).open(QIODevice::WriteOnly);
    for (const auto& process : workstations)
        EXPECT_TRUE(process->waitForFinished(180000));
    readAll();

    std::vector<int> numbers = {1};
    QStringList refusals;
    QStringList jobNumbers, jobRefusals;
    for (int seat = 0; seat < Workstations; ++seat) {
        SCOPED_TRACE(seat);
        EXPECT_EQ(workstations[size_t(seat)]->exitCode(), 0) << output[size_t(seat)].toStdString();
        int results = 0;
        for (const QString& line : output[size_t(seat)].split('\n')) {
            if (!line.startsWith(Mark) || line == Mark + "ready")
                continue;
            ++results;
            const QString said = line.mid(Mark.size()).trimmed();
            if (said.startsWith("job refused "))
                jobRefusals << said;
            else if (said.startsWith("job "))
                jobNumbers << said.mid(4);
            if (said.startsWith("job "))
                continue;
            if (said.startsWith("saved "))
                numbers.push_back(said.mid(6).toInt());
            else
                refusals << said;
        }
        EXPECT_EQ(results, 2 * SavesEach) << output[size_t(seat)].toStdString();  // an invoice and a job each
    }
    const int saves = Workstations * SavesEach;
    EXPECT_LT(refusals.size() * 100, saves) << refusals.join('\n').toStdString();
    for (const QString& refusal : refusals)
        EXPECT_EQ(refusal, "refused Error: " + voucher_save::OtherUserSaving);
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> expected(numbers.size());
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected) << "no number twice, none left out";
    EXPECT_EQ(counter(1).toInt(), int(numbers.size()));
    EXPECT_EQ(value("SELECT COUNT(DISTINCT VOUCHER_NO) || ' ' || COUNT(*) || ' ' || MAX(VOUCHER_NO) FROM S_INVHDR "
                    "WHERE TRAN_CODE = 1").toString(),
              QString("%1 %1 %1").arg(numbers.size()));
    EXPECT_EQ(value("SELECT COUNT(DISTINCT VOUCHER_NO) || ' ' || COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 1").toString(),
              QString("%1 %1").arg(numbers.size()));

    // The jobs: each saved under a number of its own, the series without a gap but for the job the
    // company already had.
    EXPECT_LT(jobRefusals.size() * 100, saves) << jobRefusals.join('\n').toStdString();
    QStringList expectedJobs;
    for (int n = 1; expectedJobs.size() < jobNumbers.size(); ++n)
        if (QStringLiteral("SI/%1").arg(n, 6, 10, QLatin1Char('0')) != JobNo)
            expectedJobs << QStringLiteral("SI/%1").arg(n, 6, 10, QLatin1Char('0'));
    jobNumbers.sort();
    EXPECT_EQ(jobNumbers, expectedJobs);
    EXPECT_EQ(value("SELECT COUNT(DISTINCT JOB_NO) || ' ' || COUNT(*) FROM S_SEAHDR WHERE JOB_NO <> ?", {JobNo}).toString(),
              QString("%1 %1").arg(jobNumbers.size()));
    EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO <> ?", {JobNo}).toInt(), jobNumbers.size());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
