/*
 * Runs the log report: it parses the report kind, an optional sort key and an optional PDF path,
 * then fills a request from the settings. RunLogReport hands a renderer to a callback, which
 * records the page count and either writes the PDF or prints on the default printer. The results
 * are judged in order: an empty log or a missing report is reported first, then a PDF write
 * failure, and otherwise the page count goes to standard output.
 */
#include "AddressText.h"
#include "AppPaths.h"
#include "CliFailures.h"
#include "CliPrinting.h"
#include "CliSettings.h"
#include "Commands.h"
#include "LogReportRun.h"
#include "ReportOutput.h"

#include <QPrinter>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace vell3::cli {

namespace {

constexpr const char* kUsage = "usage: vell3-cli report (full|short|firm-book) [--sort "
                               "mailernum|name|date|zip] [--pdf FILE]\n";

struct ReportOptions {
    QString reportName;
    report::LogSortKey sort = report::LogSortKey::None;
    std::optional<std::string> pdf;
};

// After the kind, options come in flag-value pairs. A lone flag, an unknown flag, an empty --pdf
// path or an unknown sort name fails the whole parse, and a repeated flag keeps its last value.
std::optional<ReportOptions> ParseOptions(const std::vector<std::string>& args) {
    if (args.empty()) {
        return std::nullopt;
    }
    ReportOptions options;
    if (args[0] == "full") {
        options.reportName = QString::fromLatin1(report::kFullDetailReport);
    } else if (args[0] == "short") {
        options.reportName = QString::fromLatin1(report::kShortDetailReport);
    } else if (args[0] == "firm-book") {
        options.reportName = QString::fromLatin1(report::kFirmMailingBookReport);
    } else {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            return std::nullopt;
        }
        const std::string& value = args[i + 1];
        if (args[i] == "--pdf" && !value.empty()) {
            options.pdf = value;
        } else if (args[i] == "--sort") {
            // Sort names match exactly and case-sensitively, so --sort zip gives ZipCode while
            // --sort Zip fails.
            static constexpr std::pair<const char*, report::LogSortKey> kSorts[] = {
                {"mailernum", report::LogSortKey::MailerNumber},
                {"name", report::LogSortKey::Name},
                {"date", report::LogSortKey::Date},
                {"zip", report::LogSortKey::ZipCode},
            };
            const auto* found = std::find_if(std::begin(kSorts), std::end(kSorts),
                                             [&](const auto& sort) { return value == sort.first; });
            if (found == std::end(kSorts)) {
                return std::nullopt;
            }
            options.sort = found->second;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The pages to the default printer, as the print job "ReportPrinter Report".
void PrintOnDefaultPrinter(report::ReportRenderer& renderer) {
    const std::unique_ptr<QPrinter> printer = DefaultPrinter(report::kReportPrintJobName);
    // Full-page mode and the renderer's layout are set before rendering, so pages are placed
    // against the whole paper rather than its printable area.
    printer->setFullPage(true);
    printer->setPageLayout(renderer.PageLayout());
    // A failed render is thrown from inside the report callback, so it leaves through RunLogReport
    // rather than through the written flag.
    if (!report::RenderPages(renderer, *printer)) {
        throw std::runtime_error("The report could not be printed.");
    }
}

} // namespace

// vell3-cli report (full|short|firm-book) [--sort KEY] [--pdf FILE]: the log
// report from the report-definition file, as Report > Print runs it.
int RunReport(CliContext& context) {
    const auto options = ParseOptions(context.args);
    if (!options) {
        return UsageFailure(kUsage);
    }
    const AppSettings settings = LoadCliSettings(context);
    report::LogReportRequest request;
    request.logFile = LogTableFile(settings);
    // The report definitions come from the shipped Vell3.rav file, found through the settings'
    // folders.
    request.projectFile = QString::fromStdString(ShippedFile(settings, "Vell3.rav"));
    request.reportName = options->reportName;
    request.sort = options->sort;
    request.now = QDateTime::currentDateTime();
    request.parameters = report::SenderParameters(SenderLines(settings));
    // If the callback never runs, pages stays 0 and written stays true; an Empty or NoReport
    // outcome returns before either is read.
    int pages = 0;
    bool written = true;
    QString writeError;
    const auto outcome = report::RunLogReport(request, [&](report::ReportRenderer& renderer) {
        pages = renderer.PageCount();
        if (options->pdf) {
            written = report::WriteReportPdf(renderer, QString::fromStdString(*options->pdf),
                                             &writeError);
        } else {
            PrintOnDefaultPrinter(renderer);
        }
    });
    switch (outcome) {
    case report::LogReportOutcome::Empty:
        std::cerr << report::kReportEmptyMessage << '\n';
        return kExitError;
    case report::LogReportOutcome::NoReport:
        std::cerr << "The report definition file \"" << request.projectFile.toStdString()
                  << "\" holds no report \"" << request.reportName.toStdString() << "\".\n";
        return kExitError;
    case report::LogReportOutcome::Done:
        break;
    }
    // Only the PDF branch can clear written, so options->pdf is set whenever this is reached.
    if (!written) {
        std::cerr << "Cannot write the file \"" << *options->pdf
                  << "\": " << writeError.toStdString() << '\n';
        return kExitError;
    }
    // The count picks singular or plural: 1 prints "1 page" and 3 prints "3 pages".
    std::cout << pages << (pages == 1 ? " page\n" : " pages\n");
    return kExitOk;
}

} // namespace vell3::cli
