/*
 * Builds the tool's print plumbing: a Qt printer on the system default queue, a page that opens
 * that printer only when its document begins, and a print context that sends errors to standard
 * error and grouped numbers to standard output. DefaultPrinterPage makes its printer and
 * PrinterPage together on the first BeginDocument, then forwards every later call to them through
 * Inner, which throws a logic error if no document has begun.
 */
#include "CliPrinting.h"
#include "AppPaths.h"

#include "AddressText.h"
#include "LogTable.h"
#include "PrintMessages.h"
#include "UserError.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace vell3::cli {

std::unique_ptr<QPrinter> DefaultPrinter(const std::string& documentName) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        throw UserError(kNoDefaultPrinterMessage);
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(info.printerName());
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setDocName(QString::fromStdString(documentName));
    return printer;
}

DefaultPrinterPage::DefaultPrinterPage(std::string documentName)
    : documentName_(std::move(documentName)) {}

DefaultPrinterPage::~DefaultPrinterPage() = default;

void DefaultPrinterPage::BeginDocument() {
    // Only the first BeginDocument makes the printer, so a later document reuses the same printer
    // and page.
    if (!page_) {
        printer_ = DefaultPrinter(documentName_);
        page_ = std::make_unique<PrinterPage>(*printer_);
    }
    page_->BeginDocument();
}

void DefaultPrinterPage::AbortDocument() noexcept {
    // Before any document began there is nothing to abort, and this must not throw because it is
    // noexcept.
    if (page_) {
        page_->AbortDocument();
    }
}

PrintPage& DefaultPrinterPage::Inner() const {
    if (!page_) {
        throw std::logic_error("the printer page is used before its document begins");
    }
    return *page_;
}

mailing::PrintContext TerminalPrintContext(AppSettings& settings, const CliContext& context) {
    mailing::PrintContext print{.settings = settings,
                                .settingsFile = context.settingsFile,
                                .logPath = LogTableFile(settings),
                                .senderLines = SenderLines(settings),
                                .callbacks = {},
                                .baseFont = {},
                                .logLockWait = log::kAppendLockWait};
    print.callbacks.error = [](const std::string& message) {
        std::cerr << ForTerminal(message) << '\n';
    };
    // std::endl flushes, so each grouped number reaches a pipe as soon as its mailer is printed
    // rather than when the run ends.
    print.callbacks.printed = [](const std::string& grouped) { std::cout << grouped << std::endl; };
    return print;
}

std::string ForTerminal(std::string message) {
    // Each carriage return becomes a newline one for one: "a\r\nb" turns into "a\n\nb", and "a\rb"
    // into "a\nb".
    std::replace(message.begin(), message.end(), '\r', '\n');
    return message;
}

} // namespace vell3::cli
