// How the report by name grows with the log: the short detail in key order
// into a PDF, and the preview's first page by name (the index built, the rows
// counted and totalled to lay the pages out, the first page drawn), on a log
// of ROWS mailers and on one of ten times as many, with the ratio of the two
// times; the same report in record order beside it for a yardstick, and the
// process's memory beside the index file's size. A report that grows in
// proportion to its rows shows a ratio near 10. "preview" as the third
// argument leaves the PDFs out (for a profiler).
// Usage: bench_report_scaling [FOLDER] [ROWS] [preview]

#include "BenchMemory.h"
#include "BenchReportSupport.h"
#include "BenchTiming.h"
#include "LogReportRun.h"
#include "ReportOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Rounds of runs, one run of each log in each. The two logs get as many
// runs each: the best of more runs is the luckier, and would favour one.
constexpr int kRounds = 3;

using vell3::bench::Clock;
using vell3::bench::ProcessCpuSeconds;
using vell3::bench::Seconds;

// A "VmRSS"/"VmHWM" figure in MB.
double StatusMb(const std::string& name) {
    return static_cast<double>(vell3::bench::ProcessStatusKb(name)) / 1024;
}

vell3::report::LogReportRequest Request(const std::string& logFile,
                                        vell3::report::LogSortKey sort) {
    vell3::report::LogReportRequest request;
    request.logFile = logFile;
    request.projectFile = QStringLiteral(VELL3_BENCH_RAV);
    request.reportName = QString::fromLatin1(vell3::report::kShortDetailReport);
    request.sort = sort;
    request.now = QDateTime::currentDateTime();
    return request;
}

struct Run {
    double preview = 0; // seconds to the preview's first page
    double previewCpu = 0;
    double pdf = 0; // seconds for the whole report into a PDF
    double pdfCpu = 0;
    int pages = 0;
    double grownMb = 0; // peak resident memory above what was resident before
    double indexMb = 0;
};

// One run of each on one log, kept where it beats the runs before.
void MeasureInto(Run& best, const std::string& logFile, const QString& pdf, bool previewOnly,
                 vell3::report::LogSortKey sort) {
    const bool first = best.preview == 0;
    vell3::bench::ResetPeakMemory();
    const double before = StatusMb("VmRSS");
    auto start = Clock::now();
    double cpu = ProcessCpuSeconds();
    vell3::report::RunLogReport(Request(logFile, sort), vell3::bench::DrawFirstPageAsPreview);
    const double preview = Seconds(start);
    const double previewCpu = ProcessCpuSeconds() - cpu;
    best.preview = first ? preview : std::min(best.preview, preview);
    best.previewCpu = first ? previewCpu : std::min(best.previewCpu, previewCpu);
    if (!previewOnly) {
        start = Clock::now();
        cpu = ProcessCpuSeconds();
        vell3::report::RunLogReport(
            Request(logFile, sort), [&](vell3::report::ReportRenderer& renderer) {
                best.pages = renderer.PageCount();
                if (!vell3::report::WriteReportPdf(renderer, pdf)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
                    std::exit(1);
                }
            });
        const double whole = Seconds(start);
        const double wholeCpu = ProcessCpuSeconds() - cpu;
        best.pdf = first ? whole : std::min(best.pdf, whole);
        best.pdfCpu = first ? wholeCpu : std::min(best.pdfCpu, wholeCpu);
    }
    best.grownMb = std::max(best.grownMb, StatusMb("VmHWM") - before);
    const QString index = QFileInfo(QString::fromStdString(logFile)).dir().filePath("name.MDX");
    best.indexMb = static_cast<double>(QFileInfo(index).size()) / (1024.0 * 1024.0);
}

void Print(int rows, const char* order, const Run& run) {
    std::printf("%8d rows %-15s: preview's first page %6.3f s (cpu %.3f s)", rows, order,
                run.preview, run.previewCpu);
    if (run.pages > 0) {
        std::printf("; short detail into PDF %6.2f s (cpu %.2f s; %d pages)", run.pdf, run.pdfCpu,
                    run.pages);
    }
    std::printf("\n");
}

void PrintMemory(int rows, const Run& run) {
    std::printf("%8d rows by name: memory %.1f MB above the start, %.2f times the %.1f MB index "
                "file\n",
                rows, run.grownMb, run.grownMb / run.indexMb, run.indexMb);
}

} // namespace

int main(int argc, char* argv[]) {
    vell3::bench::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const int rows = argc > 2 ? std::atoi(argv[2]) : 100000;
    const bool previewOnly = argc > 3 && std::string(argv[3]) == "preview";
    QDir().mkpath(folder);
    const QString pdf = QDir(folder).filePath(QStringLiteral("scaling.pdf"));

    using vell3::report::LogSortKey;
    const int counts[2] = {rows, rows * 10};
    QString logFolders[2];
    std::string logs[2];
    for (int i = 0; i < 2; ++i) {
        // Each log in a folder of its own, made afresh (a log left by an
        // earlier run would be appended to): the index files sit beside it.
        logFolders[i] = QDir(folder).filePath(QString::number(counts[i]));
        QDir(logFolders[i]).removeRecursively();
        QDir().mkpath(logFolders[i]);
        logs[i] = QDir(logFolders[i]).filePath(QStringLiteral("log.dbf")).toStdString();
        vell3::bench::WriteBenchLog(logs[i], counts[i]);
    }
    // The sizes take turns, so that a slow spell of the machine (a
    // neighbour's work) falls on both and the best of each is comparable.
    Run results[2];
    Run recordOrder[2];
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            MeasureInto(results[i], logs[i], pdf, previewOnly, LogSortKey::Name);
            // The same report in record order: what the pages cost whatever
            // the order, for a yardstick.
            MeasureInto(recordOrder[i], logs[i], pdf, previewOnly, LogSortKey::None);
        }
    }
    for (int i = 0; i < 2; ++i) {
        Print(counts[i], "by name", results[i]);
        Print(counts[i], "in record order", recordOrder[i]);
        PrintMemory(counts[i], results[i]);
        QDir(logFolders[i]).removeRecursively();
    }
    QFile::remove(pdf);
    const Run& small = results[0];
    const Run& large = results[1];
    std::printf("ten times the rows (aim: 11 times at most): preview %.1f times (cpu %.1f)",
                large.preview / small.preview, large.previewCpu / small.previewCpu);
    if (!previewOnly) {
        std::printf(", PDF %.1f times (cpu %.1f); in record order: preview %.1f times, PDF "
                    "%.1f times (cpu %.1f)",
                    large.pdf / small.pdf, large.pdfCpu / small.pdfCpu,
                    recordOrder[1].preview / recordOrder[0].preview,
                    recordOrder[1].pdf / recordOrder[0].pdf,
                    recordOrder[1].pdfCpu / recordOrder[0].pdfCpu);
    }
    std::printf("\n");
    return 0;
}
