// Moving through a table in its current order.

#include "DbfLayout.h"
#include "FieldCodec.h"
#include "TTzDbf.h"

#include <algorithm>

namespace vell3::tables {

void TTzDbf::SyncCount() {
    // In shared use other programs append; the file's size counts them. They
    // append only under the append lock, so while this table holds it the
    // count read when it was taken stays true, and the file need not be
    // asked again on every append.
    if (Shared() && lockState_ != LockState::Append) {
        file_.SetCount(file_.CountFromSize());
    }
}

uint32_t TTzDbf::RecCount() {
    RequireDataset();
    SyncCount();
    return file_.Count();
}

uint32_t TTzDbf::OrderSize() const {
    if (index_.IsOpen()) {
        return static_cast<uint32_t>(index_.Size());
    }
    return file_.Count();
}

uint32_t TTzDbf::RecAt(uint32_t position) const {
    if (index_.IsOpen()) {
        return index_.RecAt(position);
    }
    return position + 1;
}

long TTzDbf::PositionOfCurrent() const {
    if (recNo_ == 0) {
        return -1;
    }
    if (!index_.IsOpen()) {
        return static_cast<long>(recNo_) - 1;
    }
    if (position_ >= 0 && static_cast<size_t>(position_) < index_.Size() &&
        index_.RecAt(static_cast<size_t>(position_)) == recNo_) {
        return position_;
    }
    return index_.PositionOf(recNo_);
}

void TTzDbf::LoadRecord(uint32_t recNo) {
    // A record past the count last read may be one another program has
    // appended since.
    if (recNo > file_.Count()) {
        SyncCount();
    }
    file_.GetDbfRecord(recNo, record_);
    recNo_ = recNo;
}

namespace {
// The records a move forward in key order reads together: more than a
// report's page shows, so a page costs one batch.
constexpr uint32_t kKeyOrderBatch = 64;
} // namespace

void TTzDbf::SetReadAheadInKeyOrder(bool on) {
    readAheadInKeyOrder_ = on;
    DropKeyOrderBatch();
}

// Records in key order lie scattered through the file. Read one at a time
// between other work (a report draws each row before it moves on), every
// read meets the file's pages cold; read together, in record order, they
// cost about what a tight loop of reads costs.
void TTzDbf::FillKeyOrderBatch(long position) {
    const long size = static_cast<long>(OrderSize());
    const auto count = static_cast<uint32_t>(std::min<long>(kKeyOrderBatch, size - position));
    const auto length = static_cast<size_t>(file_.RecordLength());
    aheadFirst_ = -1;
    aheadRecNos_.assign(count, 0);
    ahead_.resize(static_cast<size_t>(count) * length);
    std::vector<uint32_t> slots(count);
    for (uint32_t k = 0; k < count; ++k) {
        slots[k] = k;
    }
    std::sort(slots.begin(), slots.end(), [&](uint32_t a, uint32_t b) {
        return RecAt(static_cast<uint32_t>(position + a)) <
               RecAt(static_cast<uint32_t>(position + b));
    });
    std::string record;
    for (const uint32_t k : slots) {
        const uint32_t rec = RecAt(static_cast<uint32_t>(position + k));
        // A record the file does not have is left to the move that reaches
        // it, which fails as it always has.
        if (rec < 1 || rec > file_.Count()) {
            continue;
        }
        file_.GetDbfRecord(rec, record);
        ahead_.replace(static_cast<size_t>(k) * length, length, record);
        aheadRecNos_[k] = rec;
    }
    aheadFirst_ = position;
}

void TTzDbf::LoadRecordAt(long position, uint32_t recNo, bool mayReadAhead) {
    if (!mayReadAhead || !readAheadInKeyOrder_ || !index_.IsOpen()) {
        LoadRecord(recNo);
        return;
    }
    if (aheadFirst_ < 0 || position < aheadFirst_ ||
        position - aheadFirst_ >= static_cast<long>(aheadRecNos_.size())) {
        FillKeyOrderBatch(position);
    }
    const auto slot = static_cast<size_t>(position - aheadFirst_);
    if (aheadRecNos_[slot] != recNo) {
        LoadRecord(recNo);
        return;
    }
    const auto length = static_cast<size_t>(file_.RecordLength());
    record_.assign(ahead_, slot * length, length);
    recNo_ = recNo;
}

void TTzDbf::SetEmptyPosition() {
    recNo_ = 0;
    position_ = -1;
    eof_ = bof_ = true;
    record_.assign(static_cast<size_t>(file_.RecordLength()), ' ');
    for (const auto& field : file_.Fields()) {
        BlankField(record_, field);
    }
}

bool TTzDbf::Deleted() const {
    return recNo_ != 0 && !record_.empty() && record_[0] == layout::kDeletedRecord;
}

// Makes the first visible record from position on in the direction of step
// current; when there is none, the current record stays and end (or
// beginning) of file is set.
void TTzDbf::MoveFrom(long position, int step, bool mayReadAhead) {
    long size = static_cast<long>(OrderSize());
    // Kept in a buffer of the table's own, so a move makes no allocation.
    keepRecord_.assign(record_);
    const uint32_t keepRec = recNo_;
    long p = position;
    for (;;) {
        for (; p >= 0 && p < size; p += step) {
            const uint32_t rec = RecAt(static_cast<uint32_t>(p));
            LoadRecordAt(p, rec, mayReadAhead && step > 0);
            if (hideDeleted_ && record_[0] == layout::kDeletedRecord) {
                continue;
            }
            position_ = p;
            eof_ = bof_ = false;
            return;
        }
        // Only a move forward past the count last read asks the file for
        // records other programs have appended since (one system call a
        // walk, not one a record).
        if (step < 0 || p < size) {
            break;
        }
        SyncCount();
        const auto grown = static_cast<long>(OrderSize());
        if (grown <= size) {
            break;
        }
        size = grown;
    }
    record_.swap(keepRecord_);
    recNo_ = keepRec;
    if (step > 0) {
        eof_ = true;
    } else {
        bof_ = true;
    }
}

void TTzDbf::First() {
    RequireDataset();
    DropKeyOrderBatch();
    DiscardEdit();
    SyncCount();
    SetEmptyPosition();
    MoveFrom(0, 1);
    if (recNo_ != 0) {
        bof_ = true;
    }
}

void TTzDbf::Last() {
    RequireDataset();
    DropKeyOrderBatch();
    DiscardEdit();
    SyncCount();
    SetEmptyPosition();
    MoveFrom(static_cast<long>(OrderSize()) - 1, -1);
    if (recNo_ != 0) {
        eof_ = true;
    }
}

void TTzDbf::Next() {
    RequireDataset();
    DiscardEdit();
    if (recNo_ == 0) {
        First();
        return;
    }
    bof_ = false;
    MoveFrom(PositionOfCurrent() + 1, 1, true);
}

void TTzDbf::Prior() {
    RequireDataset();
    DropKeyOrderBatch();
    DiscardEdit();
    SyncCount();
    if (recNo_ == 0) {
        Last();
        return;
    }
    eof_ = false;
    MoveFrom(PositionOfCurrent() - 1, -1);
}

void TTzDbf::Go(uint32_t recNo) {
    RequireDataset();
    DropKeyOrderBatch();
    DiscardEdit();
    SyncCount();
    LoadRecord(recNo);
    position_ = -1;
    position_ = PositionOfCurrent();
    eof_ = bof_ = false;
}

std::vector<uint32_t> TTzDbf::VisitInRecordOrder(const std::function<void()>& visit) {
    RequireDataset();
    DiscardEdit();
    SyncCount();
    const uint32_t count = file_.Count();
    const uint32_t size = OrderSize();
    // An index leaves out what other programs appended since it was read,
    // as a move in key order would.
    std::vector<bool> inOrder;
    if (index_.IsOpen()) {
        inOrder.assign(static_cast<size_t>(count) + 1, false);
        for (uint32_t p = 0; p < size; ++p) {
            const uint32_t rec = RecAt(p);
            if (rec < 1 || rec > count) {
                // The engine's own error for a record the file does not have,
                // against the count this pass works to: LoadRecord would look
                // again and might find another program's append there, past
                // the ends of the maps sized by it.
                std::string beyond;
                file_.GetDbfRecord(rec, beyond);
                continue;
            }
            inOrder[rec] = true;
        }
    }
    std::vector<bool> visited(static_cast<size_t>(count) + 1, false);
    const auto length = static_cast<size_t>(file_.RecordLength());
    const auto perRead = static_cast<uint32_t>(std::max<size_t>(1, kScanBytes / length));
    std::string piece;
    try {
        for (uint32_t n = 1; n <= count;) {
            const uint32_t take = std::min(perRead, count - n + 1);
            file_.GetDbfRecords(n, take, piece);
            for (uint32_t k = 0; k < take; ++k) {
                const uint32_t rec = n + k;
                const char* bytes = piece.data() + static_cast<size_t>(k) * length;
                if ((!inOrder.empty() && !inOrder[rec]) ||
                    (hideDeleted_ && bytes[0] == layout::kDeletedRecord)) {
                    continue;
                }
                record_.assign(bytes, length);
                recNo_ = rec;
                position_ = -1;
                eof_ = bof_ = false;
                visited[rec] = true;
                visit();
            }
            n += take;
        }
    } catch (...) {
        SetEmptyPosition();
        throw;
    }
    SetEmptyPosition();
    std::vector<uint32_t> ordered;
    for (uint32_t p = 0; p < size; ++p) {
        const uint32_t rec = RecAt(p);
        if (visited[rec]) {
            ordered.push_back(rec);
        }
    }
    return ordered;
}

} // namespace vell3::tables
