// Times the log report on big logs: the short detail of 100,000 mailers into a
// PDF, the preview's first page of the same log (layout and drawing, with the
// process's memory), and the full detail of 10,000 mailers into a PDF. The
// short detail's peer, a python3-reportlab script drawing the same pages from
// the same log, runs in the same run: its time and PDF size stand beside ours.

#include "BenchMemory.h"
#include "BenchReportSupport.h"
#include "BenchTiming.h"
#include "LogReportRun.h"
#include "ReportOutput.h"
#include "TTzDbf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace {

using vell3::bench::Clock;
using vell3::bench::Seconds;

// The processor time the process has used (user and system), in seconds: on
// a machine shared with other work it says more than the wall clock.
double CpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's resident memory now and at its peak, in MB (from /proc).
std::pair<double, double> MemoryMb() {
    return {static_cast<double>(vell3::bench::ProcessStatusKb("VmRSS")) / 1024,
            static_cast<double>(vell3::bench::ProcessStatusKb("VmHWM")) / 1024};
}

vell3::report::LogReportRequest Request(const std::string& logFile, const char* report,
                                        vell3::report::LogSortKey sort) {
    vell3::report::LogReportRequest request;
    request.logFile = logFile;
    request.projectFile = QStringLiteral(VELL3_BENCH_RAV);
    request.reportName = QString::fromLatin1(report);
    request.sort = sort;
    request.now = QDateTime::currentDateTime();
    return request;
}

struct PdfRun {
    double seconds = 0;
    double cpu = 0;
    int pages = 0;
    double kb = 0; // the PDF's size
};

void Print(const char* what, const PdfRun& run) {
    std::printf("%-48s %7.2f s  (cpu %.2f s; %d pages; %.0f KB)\n", what, run.seconds, run.cpu,
                run.pages, run.kb);
}

PdfRun TimePdf(const std::string& logFile, const QString& pdf, const char* report,
               vell3::report::LogSortKey sort, const char* what) {
    const auto start = Clock::now();
    const double cpu = CpuSeconds();
    PdfRun run;
    vell3::report::RunLogReport(Request(logFile, report, sort),
                                [&](vell3::report::ReportRenderer& renderer) {
                                    run.pages = renderer.PageCount();
                                    if (!vell3::report::WriteReportPdf(renderer, pdf)) {
                                        std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
                                    }
                                });
    run.seconds = Seconds(start);
    run.cpu = CpuSeconds() - cpu;
    run.kb = static_cast<double>(QFileInfo(pdf).size()) / 1024;
    Print(what, run);
    return run;
}

// The reportlab script on the same log, as a process of its own.
PdfRun TimePeer(const std::string& logFile, const QString& pdf) {
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VELL3_BENCH_PEER), QString::fromStdString(logFile), pdf});
    PdfRun run;
    if (!peer.waitForFinished(-1) || peer.exitCode() != 0) {
        std::fprintf(stderr, "the reportlab peer failed (is python3-reportlab installed?)\n");
        return run;
    }
    run.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    run.cpu = CpuSeconds(RUSAGE_CHILDREN) - cpu;
    run.pages = peer.readAllStandardOutput().trimmed().toInt();
    run.kb = static_cast<double>(QFileInfo(pdf).size()) / 1024;
    Print("  the same pages by python3-reportlab", run);
    return run;
}

} // namespace

int main(int argc, char* argv[]) {
    vell3::bench::UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    const std::string bigLog = QDir(folder).filePath(QStringLiteral("big.dbf")).toStdString();
    const std::string smallLog = QDir(folder).filePath(QStringLiteral("small.dbf")).toStdString();

    auto start = Clock::now();
    vell3::bench::WriteBenchLog(bigLog, 100000);
    vell3::bench::WriteBenchLog(smallLog, 10000);
    std::printf("%-48s %7.2f s\n", "writing the logs (100,000 + 10,000 rows)", Seconds(start));

    using vell3::report::LogSortKey;
    // The preview's first page: the run up to the first page on screen at
    // 96 dpi and 100 % zoom.
    start = Clock::now();
    const double cpu = CpuSeconds();
    vell3::report::RunLogReport(
        Request(bigLog, vell3::report::kShortDetailReport, LogSortKey::Name),
        [&](vell3::report::ReportRenderer& renderer) {
            const double layout = Seconds(start);
            vell3::bench::DrawFirstPageAsPreview(renderer);
            const auto [rss, peak] = MemoryMb();
            std::printf("%-48s %7.2f s  (cpu %.2f s; layout %.2f s; %d pages; RSS %.0f MB, peak "
                        "%.0f MB)\n",
                        "preview, first page of 100,000 by name", Seconds(start),
                        CpuSeconds() - cpu, layout, renderer.PageCount(), rss, peak);
        });

    const QString pdf = QDir(folder).filePath(QStringLiteral("bench.pdf"));
    const PdfRun ours = TimePdf(bigLog, pdf, vell3::report::kShortDetailReport, LogSortKey::None,
                                "short detail of 100,000 into PDF");
    const PdfRun peer = TimePeer(bigLog, QDir(folder).filePath(QStringLiteral("reportlab.pdf")));
    if (peer.seconds > 0) {
        std::printf("%-48s time %.2f, cpu %.2f, size %.2f (aims: time 0.40, size 1.00)\n",
                    "  vell3 / reportlab", ours.seconds / peer.seconds, ours.cpu / peer.cpu,
                    ours.kb / peer.kb);
    }
    TimePdf(bigLog, pdf, vell3::report::kShortDetailReport, LogSortKey::Date,
            "short detail of 100,000 by date into PDF");
    TimePdf(smallLog, pdf, vell3::report::kFullDetailReport, LogSortKey::None,
            "full detail of 10,000 into PDF");
    const auto [rss, peak] = MemoryMb();
    std::printf("%-48s RSS %.0f MB, peak %.0f MB\n", "memory at the end", rss, peak);
    return 0;
}
