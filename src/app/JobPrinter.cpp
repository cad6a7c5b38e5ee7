/*
 * Makes a new QPrinter for each print job from the run's printer choice, and carries choices made
 * in a job's dialog back to that choice. NewJobPrinter copies only the destination; the form and
 * report makers add their page and copy settings on top of it. FreshPrinterPage wraps a
 * PrinterPage and, from the second BeginDocument on, replaces both printer and page before the
 * document starts, reapplying the last selected font so a renewal does not lose it.
 */
#include "JobPrinter.h"

#include "QPainterPage.h"

#include <QPageSize>
#include <QPrinter>

namespace vell3 {

bool ChoosesPdfFile(const QPrinter& choice) {
    // Without any printer Qt makes every printer a PDF one, with no file.
    return choice.outputFormat() == QPrinter::PdfFormat && !choice.outputFileName().isEmpty();
}

std::unique_ptr<QPrinter> NewJobPrinter(const QPrinter& choice) {
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A PDF choice with no file name falls through to the printer-name branch; with neither set,
    // the job keeps the printer a new QPrinter starts with.
    if (ChoosesPdfFile(choice)) {
        job->setOutputFormat(QPrinter::PdfFormat);
        job->setOutputFileName(choice.outputFileName());
    } else if (!choice.printerName().isEmpty()) {
        job->setPrinterName(choice.printerName());
    }
    return job;
}

std::unique_ptr<QPrinter> NewFormPrinter(const QPrinter& choice) {
    std::unique_ptr<QPrinter> job = NewJobPrinter(choice);
    // The forms are US Letter whatever the queue's default paper (A4 on many
    // systems), as vell3-cli prints them.
    job->setPageSize(QPageSize(QPageSize::Letter));
    job->setPageOrientation(QPageLayout::Portrait);
    job->setCopyCount(1);
    job->setDuplex(QPrinter::DuplexNone);
    return job;
}

std::unique_ptr<QPrinter> NewReportPrinter(const QPrinter& choice, const QPageLayout& layout) {
    std::unique_ptr<QPrinter> job = NewJobPrinter(choice);
    job->setPageLayout(layout);
    job->setCopyCount(choice.copyCount());
    job->setCollateCopies(choice.collateCopies());
    job->setDuplex(choice.duplex());
    return job;
}

void KeepChoice(const QPrinter& job, QPrinter& choice) {
    if (ChoosesPdfFile(job)) {
        choice.setOutputFormat(QPrinter::PdfFormat);
        choice.setOutputFileName(job.outputFileName());
    } else if (!job.printerName().isEmpty()) {
        // NativeFormat is set explicitly because the choice may still be in PDF format from an
        // earlier job.
        choice.setOutputFormat(QPrinter::NativeFormat);
        choice.setPrinterName(job.printerName());
    }
    choice.setCopyCount(job.copyCount());
    choice.setCollateCopies(job.collateCopies());
    choice.setDuplex(job.duplex());
}

FreshPrinterPage::FreshPrinterPage(PrinterMaker newPrinter) : newPrinter_(std::move(newPrinter)) {
    Renew();
}

FreshPrinterPage::~FreshPrinterPage() {
    // The page goes before the printer because it was built on *printer_.
    page_.reset();
    printer_.reset();
}

void FreshPrinterPage::Renew() {
    // The same order: the old page is dropped before its printer is replaced.
    page_.reset();
    printer_ = newPrinter_();
    page_ = std::make_unique<PrinterPage>(*printer_);
    // Reapplies the font kept in font_, so a font chosen for one document carries to the next
    // printer.
    page_->SelectFont(font_);
    used_ = false;
}

void FreshPrinterPage::BeginDocument() {
    // The first document uses the printer made in the constructor; each later one gets a fresh
    // printer first.
    if (used_) {
        Renew();
    }
    used_ = true;
    page_->BeginDocument();
}

void FreshPrinterPage::EndDocument() {
    page_->EndDocument();
}

void FreshPrinterPage::AbortDocument() noexcept {
    page_->AbortDocument();
}

int FreshPrinterPage::DpiX() const {
    return page_->DpiX();
}

int FreshPrinterPage::DpiY() const {
    return page_->DpiY();
}

int FreshPrinterPage::PhysicalOffsetX() const {
    return page_->PhysicalOffsetX();
}

int FreshPrinterPage::PhysicalOffsetY() const {
    return page_->PhysicalOffsetY();
}

void FreshPrinterPage::SelectFont(const PrintFont& font) {
    font_ = font;
    page_->SelectFont(font);
}

int FreshPrinterPage::TextWidth(std::string_view text) {
    return page_->TextWidth(text);
}

void FreshPrinterPage::DrawText(int x, int y, std::string_view text) {
    page_->DrawText(x, y, text);
}

void FreshPrinterPage::DrawBitmap(int x, int y, int width, int height, const MonoBitmap& bitmap) {
    page_->DrawBitmap(x, y, width, height, bitmap);
}

void FreshPrinterPage::DrawBars(int x, int y, int width, int height, const BarSymbol& symbol) {
    page_->DrawBars(x, y, width, height, symbol);
}

} // namespace vell3
