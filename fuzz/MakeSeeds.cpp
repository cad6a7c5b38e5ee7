// Writes the fuzzer's seed corpus: valid tables of each kind with memos and
// an index, each joined into one fuzz input.

#include "FuzzInput.h"
#include "MemoryFileSystem.h"
#include "TTzDbf.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using namespace vell3::tables;

// Binary and truncating, so zero bytes pass through and a seed left by an earlier run is replaced
// whole.
void Save(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: make-seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    // The tables are made in memory; only the seeds go to the folder.
    MemoryFileSystem work;
    // The third layout starts with a memo, so its key and value field is the second one.
    const std::vector<std::vector<std::string>> layouts = {
        {"name,C,12,0", "notes,M,10,0", "when,D,8,0", "amount,N,8,2", "ok,L,1,0"},
        {"name,C,12,0", "when,D,8,0"},
        {"address,M,10,0", "city,C,20,0", "state,C,4,0", "zip,C,10,0"},
    };
    int n = 0;
    for (const auto& fields : layouts) {
        const std::string base = "/seeds/seed" + std::to_string(n);
        {
            TTzDbf table("TzSeed", work);
            table.SetDbfFields(fields);
            table.SetDbfFileName(base + ".dbf");
            table.SetExclusive(true);
            table.Open();
            table.ALock();
            for (int i = 0; i < 4; ++i) {
                table.ClearRecord();
                // Values run value3, value2, value1, value0, so record order is the reverse of key
                // order.
                table.SetField(table.Fields()[0].type == 'M' ? table.Fields()[1].name
                                                             : table.Fields()[0].name,
                               "value" + std::to_string(3 - i));
                for (const auto& field : table.Fields()) {
                    if (field.type == 'M') {
                        // Every memo field gets two lines, the second naming its record.
                        table.SetMField(field.name, {"line a", "line " + std::to_string(i)});
                    }
                }
                table.AppendRec();
            }
            table.First();
            // The first record is marked deleted, so each seed also holds a deleted record.
            table.DeleteRec();
            const auto& key = table.Fields()[0].type == 'M' ? table.Fields()[1] : table.Fields()[0];
            table.IndexOnOne(key.name, base + ".mdx");
        }
        fuzz::FuzzFiles files;
        // A file the table did not make becomes an empty part of the input.
        files.table = work.Contents(base + ".dbf").value_or("");
        files.memo = work.Contents(base + ".dbt").value_or("");
        files.index = work.Contents(base + ".mdx").value_or("");
        Save((out / ("seed" + std::to_string(n))).string(), fuzz::JoinInput(files));
        if (n == 0) {
            // The same files left in the middle of a switch, its journal whole.
            fuzz::FuzzFiles variant = files;
            variant.index[0] = 3;
            Save((out / "seed0-switch").string(), fuzz::JoinInput(variant));
        }
        // Variants are named by the version byte in decimal, as seed0-131 and seed0-245.
        if (files.table[0] == '\x8B') {
            // The same files read as dBASE III and as FoxPro tables.
            for (const char version : {'\x83', '\xF5'}) {
                fuzz::FuzzFiles variant = files;
                variant.table[0] = version;
                Save((out / ("seed" + std::to_string(n) + "-" +
                             std::to_string(static_cast<unsigned char>(version))))
                         .string(),
                     fuzz::JoinInput(variant));
            }
        }
        // Seeds are numbered in the order of the layouts, from 0.
        ++n;
    }
    return 0;
}
