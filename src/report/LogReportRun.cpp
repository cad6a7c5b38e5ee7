/*
 * Runs a report over the mailing log. The log is opened, checked for records and sorted by the
 * chosen key. Then the report project is loaded, a Date Printed parameter is added, and a renderer
 * over the log's rows is handed to the caller's output. The guard closes the log on every exit,
 * including exceptions after Open.
 */
#include "LogReportRun.h"

#include "TTzDbf.h"
#include "TableRowSource.h"

#include <QLocale>
#include <QRegularExpression>

namespace vell3::report {

// Each of the four sort keys is tied to a menu name and to the expression and index file that
// ApplyLogOrder passes to IndexOnOne.
const std::vector<LogSortItem>& LogSortItems() {
    static const std::vector<LogSortItem> kItems = {
        {LogSortKey::MailerNumber, "MIByMailerNumber", "mailernum", "mailernum"},
        {LogSortKey::Name, "MIByName", "sentname0", "name"},
        {LogSortKey::Date, "MIByDate", "rdate", "rdate"},
        {LogSortKey::ZipCode, "MIByZipCode", "zip", "zip"},
    };
    return kItems;
}

// A key that is not in the list leaves the log's current order unchanged.
void ApplyLogOrder(tables::TTzDbf& log, LogSortKey key) {
    for (const LogSortItem& item : LogSortItems()) {
        if (item.key == key) {
            log.IndexOnOne(item.expression, item.indexFile);
            return;
        }
    }
}

QString DatePrintedText(const QDateTime& now, const QLocale& locale) {
    const QDate date = now.date();
    QString text =
        QStringLiteral("Date Printed: ") +
        QString::fromStdString(tables::FormatShortDate({date.year(), date.month(), date.day()}));
    const QTime time = now.time();
    // A time of exactly midnight gives the date alone.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
        // The locale's long time without the time zone the long form may
        // carry: hours, minutes and seconds as the desktop shows them.
        QString format = locale.timeFormat(QLocale::LongFormat);
        // Removes the time-zone field and the whitespace before it; for example "HH:mm:ss t"
        // becomes "HH:mm:ss".
        format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
        text += QLatin1Char(' ') + locale.toString(time, format.trimmed());
    }
    return text;
}

ReportParameters SenderParameters(const std::array<std::string, 5>& senderLines) {
    ReportParameters parameters;
    // The keys run from SenderLine1 to SenderLine5, since i + 1 makes them 1-based.
    for (std::size_t i = 0; i < senderLines.size(); ++i) {
        parameters.insert(QStringLiteral("SenderLine%1").arg(i + 1),
                          QString::fromStdString(senderLines[i]));
    }
    return parameters;
}

namespace {

// Closes the log however the run ends.
struct TableGuard {
    tables::TTzDbf& table;
    ~TableGuard() {
        // Errors are swallowed because a destructor that throws during unwinding would end the
        // program.
        try {
            table.Close();
        } catch (...) {
            // An engine error on close has been reported already.
        }
    }
};

} // namespace

LogReportOutcome RunLogReport(const LogReportRequest& request,
                              const std::function<void(ReportRenderer&)>& output) {
    tables::TTzDbf log("TzDbfReport");
    ConfigureLogTable(log, request.logFile);
    log.Open();
    // The guard is made after Open, so a failed Open throws without a Close.
    const TableGuard guard{log};
    // An empty log returns before the project file is read.
    if (log.RecCount() == 0) {
        return LogReportOutcome::Empty;
    }
    ApplyLogOrder(log, request.sort);
    const ReportProject project = ReportProject::Load(request.projectFile);
    ReportParameters parameters = request.parameters;
    parameters.insert(QStringLiteral("MyTime"), DatePrintedText(request.now));
    const ReportDefinition* definition = project.Find(request.reportName);
    // When the report name is missing, NoReport is returned and the guard still closes the log.
    if (definition == nullptr) {
        return LogReportOutcome::NoReport;
    }
    TableRowSource rows(log);
    ReportRenderer renderer(*definition, rows, parameters, request.projectFile);
    // The rows and the renderer live only during this call, and the log is closed after it
    // returns. Output must finish rendering before it returns.
    output(renderer);
    return LogReportOutcome::Done;
}

} // namespace vell3::report
