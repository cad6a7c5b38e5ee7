// How the report by name grows with the log: the short detail in key order
// into a PDF, and the preview's first page by name (the index built, the rows
// counted and totalled to lay the pages out, the first page drawn), on a log
// of ROWS mailers and on one of ten times as many, with the ratio of the two
// times; the same report in record order beside it for a yardstick, and the
// process's memory beside the index file's size; and the index by name built
// on its own, as the report builds it: one build straight after another, and
// each from a cold processor cache with fresh memory, as a report's one build
// starts. A report that grows in proportion to its rows shows a ratio near
// 10. "preview" as the third argument leaves the PDFs out (for a profiler).
//
// The small log is run ten times in a row for each run of the large one, and
// the ten times are added up: both figures then span about as long, so a
// slow spell of this shared machine weighs on each alike. The best of a few
// short runs would be luckier than the best of as many long ones, and would
// make the ratio look worse than the program is.
// Usage: bench_report_scaling [FOLDER] [ROWS] [preview]

#include "BenchCache.h"
#include "BenchMemory.h"
#include "BenchReportSupport.h"
#include "BenchTiming.h"
#include "LogReportRun.h"
#include "ReportOutput.h"
#include "TTzDbf.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Rounds of runs: in each, the large log once and the small one ten times.
constexpr int kRounds = 3;
constexpr int kIndexRounds = 7;
constexpr int kTimes = 10; // how many times larger the large log is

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

// Each time is the best, over the rounds, of the sum of a round's runs.
struct Run {
    double preview = 0; // seconds to the preview's first page
    double previewCpu = 0;
    double pdf = 0; // seconds for the whole report into a PDF
    double pdfCpu = 0;
    int pages = 0;
    double grownMb = 0; // peak resident memory above what was resident before
    double indexMb = 0;
};

// `repeat` runs of each on one log in a row, added up, kept where they beat
// the rounds before.
void MeasureInto(Run& best, const std::string& logFile, const QString& pdf, bool previewOnly,
                 vell3::report::LogSortKey sort, int repeat) {
    const bool first = best.preview == 0;
    vell3::bench::ResetPeakMemory();
    const double before = StatusMb("VmRSS");
    Run round;
    for (int run = 0; run < repeat; ++run) {
        auto start = Clock::now();
        double cpu = ProcessCpuSeconds();
        vell3::report::RunLogReport(Request(logFile, sort), vell3::bench::DrawFirstPageAsPreview);
        round.preview += Seconds(start);
        round.previewCpu += ProcessCpuSeconds() - cpu;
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
            round.pdf += Seconds(start);
            round.pdfCpu += ProcessCpuSeconds() - cpu;
        }
    }
    best.preview = first ? round.preview : std::min(best.preview, round.preview);
    best.previewCpu = first ? round.previewCpu : std::min(best.previewCpu, round.previewCpu);
    best.pdf = first ? round.pdf : std::min(best.pdf, round.pdf);
    best.pdfCpu = first ? round.pdfCpu : std::min(best.pdfCpu, round.pdfCpu);
    best.grownMb = std::max(best.grownMb, StatusMb("VmHWM") - before);
    const QString index = QFileInfo(QString::fromStdString(logFile)).dir().filePath("name.MDX");
    best.indexMb = static_cast<double>(QFileInfo(index).size()) / (1024.0 * 1024.0);
}

// The seconds (wall and processor) of `repeat` index builds by name in a
// row, added up, where they beat the rounds before.
struct IndexRun {
    double wall = 0;
    double cpu = 0;
};

// With `cold`, each build starts as a report's one build does: from a cold
// processor cache, its memory fresh from the system. Without, each build
// finds what the one before left in the cache and the allocator, which on
// the small log is nearly all it touches.
void MeasureIndexInto(IndexRun& best, const std::string& logFile, int repeat, bool cold) {
    vell3::tables::TTzDbf log("TzDbfReport");
    vell3::report::ConfigureLogTable(log, logFile);
    log.Open();
    IndexRun round;
    for (int run = 0; run < repeat; ++run) {
        if (cold) {
            // The pages the build before freed go back to the system, as a
            // one-off build finds none of them resident.
            malloc_trim(0);
            vell3::bench::EvictProcessorCaches();
        }
        const auto start = Clock::now();
        const double cpu = ProcessCpuSeconds();
        vell3::report::ApplyLogOrder(log, vell3::report::LogSortKey::Name);
        round.wall += Seconds(start);
        round.cpu += ProcessCpuSeconds() - cpu;
    }
    log.Close();
    if (best.wall == 0 || round.wall < best.wall) {
        best = round;
    }
}

// Ends a line of times with how many runs they are the mean of.
void PrintRepeat(int repeat) {
    if (repeat > 1) {
        std::printf(" (mean of %d in a row)", repeat);
    }
    std::printf("\n");
}

// A run's times: the sum of `repeat` runs, divided out.
void Print(int rows, const char* order, const Run& run, int repeat) {
    std::printf("%8d rows %-15s: preview's first page %6.3f s (cpu %.3f s)", rows, order,
                run.preview / repeat, run.previewCpu / repeat);
    if (run.pages > 0) {
        std::printf("; short detail into PDF %6.2f s (cpu %.2f s; %d pages)", run.pdf / repeat,
                    run.pdfCpu / repeat, run.pages);
    }
    PrintRepeat(repeat);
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
    const int counts[2] = {rows, rows * kTimes};
    // The small log runs as often as it is smaller, so both sizes run for
    // about as long in each round.
    const int repeats[2] = {kTimes, 1};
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
    // Each time of the small log below is the sum of its ten runs.
    Run results[2];
    Run recordOrder[2];
    IndexRun indexes[2];
    IndexRun coldIndexes[2];
    // The index builds are short, and their best of a few rounds luckier
    // than a report's: they get more rounds.
    for (int round = 0; round < kIndexRounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            MeasureIndexInto(indexes[i], logs[i], repeats[i], false);
            MeasureIndexInto(coldIndexes[i], logs[i], repeats[i], true);
        }
    }
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            MeasureInto(results[i], logs[i], pdf, previewOnly, LogSortKey::Name, repeats[i]);
            // The same report in record order: what the pages cost whatever
            // the order, for a yardstick.
            MeasureInto(recordOrder[i], logs[i], pdf, previewOnly, LogSortKey::None, repeats[i]);
        }
    }
    for (int i = 0; i < 2; ++i) {
        std::printf("%8d rows: index by name built %6.3f s (cpu %.3f s), from a cold cache and "
                    "fresh memory %6.3f s (cpu %.3f s)",
                    counts[i], indexes[i].wall / repeats[i], indexes[i].cpu / repeats[i],
                    coldIndexes[i].wall / repeats[i], coldIndexes[i].cpu / repeats[i]);
        PrintRepeat(repeats[i]);
        Print(counts[i], "by name", results[i], repeats[i]);
        Print(counts[i], "in record order", recordOrder[i], repeats[i]);
        PrintMemory(counts[i], results[i]);
        QDir(logFolders[i]).removeRecursively();
    }
    QFile::remove(pdf);
    // The large log's one run against the small log's ten in a row.
    const auto ratio = [](double large, double smallTimesTen) {
        return large / smallTimesTen * kTimes;
    };
    const Run& small = results[0];
    const Run& large = results[1];
    std::printf("ten times the rows (aim: 11 times at most): index %.1f times (cpu %.1f), from a "
                "cold cache and fresh memory %.1f times (cpu %.1f); preview %.1f times (cpu %.1f)",
                ratio(indexes[1].wall, indexes[0].wall), ratio(indexes[1].cpu, indexes[0].cpu),
                ratio(coldIndexes[1].wall, coldIndexes[0].wall),
                ratio(coldIndexes[1].cpu, coldIndexes[0].cpu), ratio(large.preview, small.preview),
                ratio(large.previewCpu, small.previewCpu));
    if (!previewOnly) {
        std::printf(", PDF %.1f times (cpu %.1f); in record order: preview %.1f times, PDF "
                    "%.1f times (cpu %.1f)",
                    ratio(large.pdf, small.pdf), ratio(large.pdfCpu, small.pdfCpu),
                    ratio(recordOrder[1].preview, recordOrder[0].preview),
                    ratio(recordOrder[1].pdf, recordOrder[0].pdf),
                    ratio(recordOrder[1].pdfCpu, recordOrder[0].pdfCpu));
    }
    std::printf("\n");
    return 0;
}
