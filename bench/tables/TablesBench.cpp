// Times the table engine on a table of the mailing log's sixteen fields:
// 100,000 appends (one write each), a sequential read of all of them (the
// table opened for reading only, as dbfread opens it), and
// IndexOnOne on sentname0; then, beside their peers in the same run, the
// read against dbfread reading every field (each the best of three), and
// `vell3-cli dbf dump` against a dbfread-to-JSON script, whole processes,
// whose output must be the same to the byte. The index build and the key-order read also show the
// process's peak resident memory beside the index file's size; "index" as
// the third argument runs only the appends, the index and the key-order read
// (for runs of a million rows, where the peers would take minutes).
// Usage: tables_bench [FOLDER] [RECORDS] [index]

#include "BenchMemory.h"
#include "BenchTiming.h"
#include "DbfDate.h"
#include "TTzDbf.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace vell3::tables;
using namespace vell3::bench;

const std::vector<std::string> kLogFields = {
    "sentname0,C,30,0", "sentname1,C,30,0", "sentname2,C,30,0", "sentname3,C,30,0",
    "sentcity,C,20,0",  "sentstate,C,4,0",  "sentzip,C,10,0",   "mailernum,C,24,0",
    "rdate,D,10,0",     "postage,C,10,0",   "certfee,C,10,0",   "retfee,C,10,0",
    "restfee,C,10,0",   "total,C,10,0",     "comment,C,40,0",   "re,C,25,0"};

// The wall-clock seconds of a command run to its end.
double TimedRun(const std::string& command) {
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = Seconds(start);
    return status == 0 ? seconds : -1;
}

constexpr int kIndexRuns = 3;
constexpr int kReadRuns = 3;

// The wall-clock and processor seconds of a step.
struct Phase {
    double wall = 0;
    double cpu = 0;

    static Phase Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        };
        return {std::chrono::duration<double>(Clock::now().time_since_epoch()).count(),
                seconds(usage.ru_utime) + seconds(usage.ru_stime)};
    }
    Phase operator-(const Phase& since) const { return {wall - since.wall, cpu - since.cpu}; }
    static Phase Best(const Phase& best, const Phase& run) {
        return best.wall == 0 || run.wall < best.wall ? run : best;
    }
};

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char* argv[]) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const long records = argc > 2 ? std::atol(argv[2]) : 100000;
    const bool indexOnly = argc > 3 && std::string(argv[3]) == "index";
    // A folder named on the command line is made if it is not there yet, as
    // the report benchmarks do.
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bench_report3.dbf").string();
    std::filesystem::remove(path);
    SetShortDateFormat("M/d/yyyy");

    TTzDbf table("TzDbfReport");
    table.SetDbfFields(kLogFields);
    table.SetDbfFileName(path);
    table.Open();

    auto start = Clock::now();
    if (!table.ALock()) {
        std::fprintf(stderr, "append lock refused\n");
        return 1;
    }
    for (long i = 0; i < records; ++i) {
        table.ClearRecord();
        // Names in an order unlike the record order, so the index has work.
        const long key = (i * 7919) % records;
        table.SetField("sentname0", "Recipient " + std::to_string(key));
        table.SetField("sentname1", "123 Main Street");
        table.SetField("sentcity", "Springfield");
        table.SetField("sentstate", "IL");
        table.SetField("sentzip", "62701-1234");
        table.SetField("mailernum", "7100 0000 0000 0000 0000");
        table.SetField("rdate", ShortString("12/31/2005"));
        table.SetField("postage", "   0.39");
        table.SetField("total", "   4.44");
        table.AppendRec();
    }
    table.UnLock();
    const double append = Seconds(start);

    table.Close();

    // Read as dbfread reads it: the table opened for reading only.
    TTzDbf reader("TzDbfReport");
    reader.SetReadOnly(true);
    reader.SetCreateIfNotFound(false);
    reader.SetDbfFileName(path);
    reader.Open();
    // The best of a few reads, as for the peer: the first one meets the
    // appends' pages still on their way to the disk.
    size_t bytes = 0;
    long seen = 0;
    double read = 0;
    for (int run = 0; run < kReadRuns; ++run) {
        start = Clock::now();
        bytes = 0;
        seen = 0;
        for (reader.First(); !reader.Eof(); reader.Next()) {
            for (const auto& field : reader.Fields()) {
                bytes += reader.GetField(field.name).size();
            }
            ++seen;
        }
        const double took = Seconds(start);
        read = run == 0 ? took : std::min(read, took);
    }
    reader.Close();
    table.Open();

    // The best of a few runs, wall clock and processor time: on a loaded
    // machine one run says more about the neighbours than about the index.
    ResetPeakMemory();
    const long residentBefore = ProcessStatusKb("VmRSS");
    Phase index;
    Phase keyOrder;
    long ordered = 0;
    for (int run = 0; run < kIndexRuns; ++run) {
        const Phase indexStart = Phase::Now();
        table.IndexOnOne("sentname0", "name");
        index = Phase::Best(index, Phase::Now() - indexStart);

        const Phase orderStart = Phase::Now();
        ordered = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            ++ordered;
        }
        keyOrder = Phase::Best(keyOrder, Phase::Now() - orderStart);
    }
    const long peakKb = ProcessStatusKb("VmHWM");
    table.Close();
    std::error_code sizeError;
    const auto indexBytes = std::filesystem::file_size(folder / "name.MDX", sizeError);
    const double indexMb = sizeError ? -1 : static_cast<double>(indexBytes) / (1024.0 * 1024.0);
    const double grownMb = static_cast<double>(peakKb - residentBefore) / 1024.0;

    std::printf("records                %ld\n", records);
    std::printf("append (one write each) %8.3f s\n", append);
    std::printf(
        "sequential read        %8.3f s  (%ld records, %zu bytes of field text; best of %d)\n",
        read, seen, bytes, kReadRuns);
    std::printf("IndexOnOne(sentname0)  %8.3f s  (%.3f s processor time; best of %d)\n", index.wall,
                index.cpu, kIndexRuns);
    std::printf("read in key order      %8.3f s  (%.3f s processor time; %ld records)\n",
                keyOrder.wall, keyOrder.cpu, ordered);
    std::printf("index file             %8.1f MB\n", indexMb);
    std::printf("peak memory            %8.1f MB  (%.1f MB above the %.1f MB before the index: "
                "%.2f times the index file)\n",
                static_cast<double>(peakKb) / 1024.0, grownMb,
                static_cast<double>(residentBefore) / 1024.0, grownMb / indexMb);
    if (indexOnly) {
        std::filesystem::remove(path);
        std::filesystem::remove(folder / "name.MDX");
        return seen == records && ordered == records ? 0 : 1;
    }

    // The peers, on the table as closed.
    double peerRead = 0;
    long peerRecords = 0;
    for (int run = 0; run < kReadRuns; ++run) {
        double took = 0;
        double cpu = 0;
        const std::string peer =
            CommandOutput("/usr/bin/python3 " VELL3_BENCH_DIR "/dbfread_read.py '" + path + "'");
        if (std::sscanf(peer.c_str(), "%lf %lf %ld", &took, &cpu, &peerRecords) != 3) {
            peerRead = 0;
            break;
        }
        peerRead = run == 0 ? took : std::min(peerRead, took);
    }
    const std::filesystem::path ours = folder / "bench_dump_ours.json";
    const std::filesystem::path theirs = folder / "bench_dump_dbfread.json";
    const double dump = TimedRun(std::string("'") + VELL3_CLI + "' dbf dump '" + path + "' > '" +
                                 ours.string() + "'");
    const double peerDump = TimedRun("/usr/bin/python3 " VELL3_BENCH_DIR "/dbfread_dump.py '" +
                                     path + "' > '" + theirs.string() + "'");
    const std::string dumped = FileBytes(ours);
    const bool same = !dumped.empty() && dumped == FileBytes(theirs);

    if (peerRead > 0) {
        std::printf("dbfread reading every field %8.3f s  (%ld records; best of %d): %.1f times "
                    "the read\n",
                    peerRead, peerRecords, kReadRuns, peerRead / read);
    } else {
        std::printf("dbfread reading every field: failed\n");
    }
    std::printf("vell3-cli dbf dump     %8.3f s  (%zu bytes of JSON)\n", dump, dumped.size());
    std::printf("dbfread to JSON        %8.3f s: %.1f times the dump; output %s\n", peerDump,
                peerDump / dump, same ? "the same to the byte" : "DIFFERENT");
    std::filesystem::remove(path);
    std::filesystem::remove(folder / "name.MDX");
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
    return seen == records && ordered == records && same && peerRecords == records ? 0 : 1;
}
