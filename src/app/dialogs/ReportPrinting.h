#pragma once

class QPrinter;
class QWidget;

namespace vell3::report {
class ReportRenderer;
}

namespace vell3 {

class Prompts;

// Prints a laid-out report on a printer of its own made from the run's
// choice (JobPrinter.h): first "Output Options" (the printer the only
// destination), whose printer, copies, collation and duplex then hold for the
// rest of the run, then the pages with the "Report Status" window showing
// "Printing page <n>", which can cancel the job. True when every page went
// out.
bool PrintReport(QWidget* parent, Prompts& prompts, QPrinter& choice,
                 report::ReportRenderer& renderer);

} // namespace vell3
