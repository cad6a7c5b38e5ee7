#pragma once

#include "PrintPage.h"

#include <QPageLayout>

#include <functional>
#include <memory>

class QPrinter;

namespace vell3 {

class PrinterPage;

// Every print job of the window runs on a printer of its own, made for it:
// the orientation, page layout, resolution and painter state one job leaves
// in a printer never reach the next. Only what the user chose in a dialog
// carries from the run's printer (`choice`, which is never painted on): the
// printer itself (or the PDF file chosen in its place) and, for reports, the
// copies, collation and duplex of "Output Options".

// The choice is a PDF file (Printer Setup's "Print to File") rather than a
// printer.
bool ChoosesPdfFile(const QPrinter& choice);

// A job printer on the chosen printer in its high resolution, the rest as a
// new printer has it.
std::unique_ptr<QPrinter> NewJobPrinter(const QPrinter& choice);

// The printer of one mailer form, bar-code label or registration form: US
// Letter upright, one copy on one side (a second copy of a numbered form
// would carry the same label number), the origin at the printable area.
std::unique_ptr<QPrinter> NewFormPrinter(const QPrinter& choice);

// The printer of one report: the report's own paper and orientation, with
// the copies, collation and duplex chosen for the run so far.
std::unique_ptr<QPrinter> NewReportPrinter(const QPrinter& choice, const QPageLayout& layout);

// What a dialog on a job's printer chose (the printer or its PDF file, the
// copies, collation and duplex) becomes the run's choice for later jobs.
void KeepChoice(const QPrinter& job, QPrinter& choice);

// A print page that begins every document on a printer made anew for it, so
// that the mailers of a Mass Print start as clean as the first.
class FreshPrinterPage : public PrintPage {
public:
    using PrinterMaker = std::function<std::unique_ptr<QPrinter>()>;
    explicit FreshPrinterPage(PrinterMaker newPrinter);
    ~FreshPrinterPage() override;

    void BeginDocument() override;
    void EndDocument() override;
    void AbortDocument() noexcept override;
    int DpiX() const override;
    int DpiY() const override;
    int PhysicalOffsetX() const override;
    int PhysicalOffsetY() const override;
    void SelectFont(const PrintFont& font) override;
    const PrintFont& CurrentFont() const override { return font_; }
    int TextWidth(std::string_view text) override;
    void DrawText(int x, int y, std::string_view text) override;
    void DrawBitmap(int x, int y, int width, int height, const MonoBitmap& bitmap) override;
    void DrawBars(int x, int y, int width, int height, const BarSymbol& symbol) override;

private:
    void Renew();

    PrinterMaker newPrinter_;
    PrintFont font_;
    // The printer of the current document, or the one made for the first.
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrinterPage> page_;
    bool used_ = false; // a document was begun on printer_
};

} // namespace vell3
