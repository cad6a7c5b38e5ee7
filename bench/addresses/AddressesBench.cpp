// Times the name-and-address text files: the import of a file of RECORDS
// lines (three name and street lines, city, state, ZIP) into a new address
// database and the export of that database back into a text file, then
// python-dbf appending the same records to a table of the same fields.
// The process's peak memory after the import shows whether the import holds
// the file in memory. Usage: addresses_bench [FOLDER] [RECORDS]

#include "BenchTiming.h"
#include "NameAddressExport.h"
#include "NameAddressImport.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

#ifndef VELL3_BENCH_DIR
#error "VELL3_BENCH_DIR must name the folder of the benchmark's scripts"
#endif

namespace {

using namespace vell3::addresses;
using namespace vell3::bench;

void WriteTextFile(const std::string& path, long records) {
    std::ofstream out(path, std::ios::binary);
    for (long i = 0; i < records; ++i) {
        const std::string n = std::to_string(i);
        out << "\"Recipient " << n << "\",\"Attn: Accounts Payable\",\"" << n
            << " Main Street, Suite 5\",\"\",\"Springfield\",\"IL\",\"62701-1234\"\r\n";
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const std::filesystem::path folder =
        (argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path()) /
        "vell3_addresses_bench";
    const long records = argc > 2 ? std::atol(argv[2]) : 100000;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string text = (folder / "list.csv").string();
    const std::string table = (folder / "list.dbf").string();
    WriteTextFile(text, records);

    auto start = Clock::now();
    double cpu = ProcessCpuSeconds();
    const ImportResult imported = NameAddressImport(text).Into(table, ImportTarget::Create);
    const double importSeconds = Seconds(start);
    const double importCpu = ProcessCpuSeconds() - cpu;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long peakKb = usage.ru_maxrss;

    start = Clock::now();
    cpu = ProcessCpuSeconds();
    const ExportResult exported = NameAddressExport(table).WriteTo((folder / "back.txt").string());
    const double exportSeconds = Seconds(start);
    const double exportCpu = ProcessCpuSeconds() - cpu;

    const std::string python =
        CommandOutput("/usr/bin/python3 " VELL3_BENCH_DIR "/dbf_append.py '" + text + "' '" +
                      (folder / "python.dbf").string() + "'");
    double pythonSeconds = 0;
    double pythonCpu = 0;
    if (std::sscanf(python.c_str(), "%lf %lf", &pythonSeconds, &pythonCpu) != 2) {
        pythonSeconds = 0;
    }

    std::printf("import of %ld lines into a new address database: %.3f s (processor %.3f s), "
                "%llu records\n",
                records, importSeconds, importCpu,
                static_cast<unsigned long long>(imported.appended));
    std::printf("peak memory of the process after the import: %.1f MB (text file %.1f MB)\n",
                static_cast<double>(peakKb) / 1024,
                static_cast<double>(std::filesystem::file_size(text)) / (1024 * 1024));
    std::printf("export of it into a text file: %.3f s (processor %.3f s), %llu lines\n",
                exportSeconds, exportCpu, static_cast<unsigned long long>(exported.written));
    if (pythonSeconds > 0) {
        std::printf("python3-dbf appending the same records: %.3f s (processor %.3f s): "
                    "%.1f times the import (processor: %.1f times)\n",
                    pythonSeconds, pythonCpu, pythonSeconds / importSeconds, pythonCpu / importCpu);
    } else {
        std::printf("python3-dbf appending the same records: failed\n");
    }
    std::filesystem::remove_all(folder);
    return imported.appended == static_cast<unsigned long long>(records) &&
                   exported.written == imported.appended
               ? 0
               : 1;
}
