#pragma once

#include "FieldDef.h"
#include "TTzDbf.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vell3::tables {

// Many records appended to an open table in one run (an import). The
// table's append lock and its memo file's lock are taken once, at the start,
// and held to Finish; records and their memos are gathered in memory and
// written in batches: the memos first (one write), the header's next free
// block, then the records with the end-of-file byte behind them (one
// write). A run cut off at any point leaves whole records only, each with
// its memo on the disk before it. Fields are looked up once, by the caller.
// While a run is on, the table's memos are stored through it only.
class BatchAppend {
public:
    // Records written together.
    static constexpr uint32_t kBatchRecords = 256;

    // Takes the append lock, trying again for up to `wait` while another
    // program holds it; Held() tells whether it was had (when not, nothing
    // was taken). The memo file's lock is then taken as a store takes it.
    BatchAppend(TTzDbf& table, std::chrono::milliseconds wait);
    // Lets the memo lock go; records not written by then are dropped. The
    // append lock stays with the table, which lets it go when it closes.
    ~BatchAppend();
    BatchAppend(const BatchAppend&) = delete;
    BatchAppend& operator=(const BatchAppend&) = delete;

    bool Held() const { return held_; }
    // The field of that name; a missing one is the table's error.
    const FieldInfo& Field(std::string_view name) const;
    // The memo field of that name; a missing one, or one of another type, is
    // the engine's error as SetMField raises it.
    const FieldInfo& MemoField(std::string_view name) const;

    // A blank record, as ClearRecord makes it.
    void ClearRecord();
    // The value of a field of the record, as SetField stores it.
    void SetField(const FieldInfo& field, std::string_view value);
    // The memo of a memo field, as SetMField stores it.
    void SetMField(const FieldInfo& field, const std::vector<std::string>& lines);
    // Queues the record; a full batch is written.
    void Append();
    // Writes what is queued; the table then stands on the last record
    // appended.
    void Write();
    // Writes what is queued and lets the memo lock go.
    void Finish();

    uint64_t Appended() const { return appended_; }

private:
    TTzDbf& table_;
    bool held_ = false;
    std::string blank_;
    std::string record_;
    std::string records_;
    uint32_t queued_ = 0;
    uint64_t appended_ = 0;
    std::vector<std::string> encoded_;
};

} // namespace vell3::tables
