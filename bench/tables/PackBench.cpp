// Times Pack on an address database of the import's fields with a memo in
// every record, one record in four marked deleted: the work of Exit in
// database mode on a large database. Usage: tables_pack_bench [FOLDER] [RECORDS]

#include "BenchTiming.h"
#include "MemoFile.h"
#include "TTzDbf.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vell3::tables;
using namespace vell3::bench;

} // namespace

int main(int argc, char* argv[]) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const long records = argc > 2 ? std::atol(argv[2]) : 40000;
    const std::string path = (folder / "bench_pack.dbf").string();
    const std::string memo = (folder / "bench_pack.dbt").string();
    std::filesystem::remove(path);
    std::filesystem::remove(memo);

    TTzDbf table("TzDbfAddress");
    table.SetDbfFields({"Address,M,10,0", "City,C,20,0", "State,C,4,0", "Zip,C,10,0"});
    table.SetExclusive(true);
    table.SetDbfFileName(path);
    table.Open();
    // The table is made without a flush per memo; only the pack is timed.
    SetFlushMemoWrites(false);
    for (long i = 0; i < records; ++i) {
        table.ClearRecord();
        table.SetMField("Address", {"Recipient " + std::to_string(i), "123 Main Street",
                                    "Suite " + std::to_string(i % 500)});
        table.SetField("City", "Springfield");
        table.SetField("State", "IL");
        table.SetField("Zip", "62701");
        table.AppendRec();
    }
    for (long i = 0; i < records; i += 4) {
        table.Go(static_cast<uint32_t>(i + 1));
        table.DeleteRec();
    }
    SetFlushMemoWrites(true);
    const auto memoBefore = std::filesystem::file_size(memo);

    const auto start = Clock::now();
    table.Pack();
    const double pack = Seconds(start);
    const uint32_t kept = table.RecCount();
    table.Close();
    const auto memoAfter = std::filesystem::file_size(memo);

    std::printf("records                %ld (%ld marked deleted)\n", records, (records + 3) / 4);
    std::printf("Pack                   %8.3f s  (%u records kept, memo file %ju -> %ju bytes)\n",
                pack, kept, static_cast<uintmax_t>(memoBefore), static_cast<uintmax_t>(memoAfter));
    std::filesystem::remove(path);
    std::filesystem::remove(memo);
    return kept == static_cast<uint32_t>(records - (records + 3) / 4) ? 0 : 1;
}
