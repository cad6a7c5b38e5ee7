// libFuzzer target: a table with its memo and index file from fuzzed bytes,
// opened, read in record and key order, appended to and packed. Every damage
// must end in an engine error, never in a crash, a hang or a read outside a
// file. The files live in memory, fresh for every input. Some inputs also
// leave the table in the middle of a switch (a pack or an overwrite cut
// short): the same files under the new names, and a journal whole or torn,
// for the open to finish or undo.

#include "DatasetError.h"
#include "EngineError.h"
#include "FuzzInput.h"
#include "MemoryFileSystem.h"
#include "TTzDbf.h"
#include "Warnings.h"

#include <cstdint>
#include <string>

namespace {

using namespace vell3::tables;

constexpr int kMaxVisits = 300;
const std::string kBase = "/fuzz/t";

void ReadAll(TTzDbf& table) {
    std::vector<std::string> lines;
    int visits = 0;
    for (table.First(); !table.Eof() && visits < kMaxVisits; table.Next(), ++visits) {
        (void)table.Deleted();
        for (const auto& field : table.Fields()) {
            try {
                (void)table.GetField(field.name);
                (void)table.FieldAsString(field.name);
                if (field.type == 'M') {
                    table.GetMField(field.name, lines);
                }
            } catch (const DatasetError&) {
            }
        }
    }
}

void Exercise(MemoryFileSystem& files, const std::string& base) {
    TTzDbf table("TzFuzz", files);
    table.SetCreateIfNotFound(false);
    table.SetExclusive(true);
    table.SetDbfFileName(base + ".dbf");
    table.Open();
    ReadAll(table);
    try {
        table.SetIndexTo(base + ".mdx");
        ReadAll(table);
    } catch (const EngineException&) {
    }
    if (table.ALock()) {
        table.ClearRecord();
        for (const auto& field : table.Fields()) {
            if (field.type == 'M') {
                table.SetMField(field.name, {"fuzz", std::string(600, 'm')});
            } else if (field.type == 'C') {
                table.SetField(field.name, "x");
            }
        }
        table.AppendRec();
        table.UnLock();
    }
    // The data-aware memo edit (runs reused in place, freed, taken from the
    // free chain) and an index built on the first text or date field.
    try {
        table.First();
        if (!table.Eof()) {
            table.Edit();
            for (const auto& field : table.Fields()) {
                if (field.type == 'M') {
                    table.SetFieldAsMemoText(field.name, std::string(700, 'e'));
                    table.SetFieldAsMemoText(field.name, "short");
                }
            }
            table.Post();
            table.Insert();
            for (const auto& field : table.Fields()) {
                if (field.type == 'M') {
                    table.SetFieldAsMemoText(field.name, "inserted");
                }
            }
            table.Post();
        }
    } catch (const EngineException&) {
    } catch (const DatasetError&) {
    }
    try {
        for (const auto& field : table.Fields()) {
            if (field.type == 'C' || field.type == 'D') {
                table.IndexOnOne(field.name, "key");
                ReadAll(table);
                break;
            }
        }
    } catch (const EngineException&) {
    }
    table.Go(1);
    table.DeleteRec();
    table.Pack();
    ReadAll(table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        SetWarningHook([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const auto input = vell3::tables::fuzz::SplitInput(data, size);
    MemoryFileSystem files;
    // A damaged record count sends an append far beyond the end of the
    // file; the system keeps such a file sparse, memory would hold it whole.
    files.SetMaxFileSize(4 << 20);
    files.SetFile(kBase + ".dbf", input.table);
    files.SetFile(kBase + ".dbt", input.memo);
    files.SetFile(kBase + ".fpt", input.memo);
    files.SetFile(kBase + ".mdx", input.index);
    if (!input.index.empty() && (input.index[0] & 1) != 0) {
        files.SetFile(kBase + ".dbf.$$$", input.table);
        files.SetFile(kBase + ".dbf.DBT", input.memo);
        files.SetFile(kBase + ".dbf.FPT", input.memo);
        files.SetFile(kBase + ".dbf.journal",
                      (input.index[0] & 2) != 0
                          ? std::string("vell3 table switch\nmemo=" + kBase + ".dbt\nend\n")
                          : input.index.substr(1, 24));
    }
    try {
        Exercise(files, kBase);
    } catch (const EngineException&) {
    } catch (const DatasetError&) {
    }
    return 0;
}
