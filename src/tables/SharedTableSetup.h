#pragma once

#include "TTzDbf.h"

#include <string>
#include <utility>
#include <vector>

namespace vell3::tables {

// Sets a table component as the program sets its data tables (the mailing
// log, the address databases), which several programs use at once: `fields`
// to create a missing file with, deleted records kept in view, code page 437
// text, read/write, shared, indexes built only when missing. The file name is
// left to the caller.
inline void ConfigureSharedTable(TTzDbf& table, std::vector<std::string> fields) {
    table.SetDbfFields(std::move(fields));
    table.SetCreateIfNotFound(true);
    table.SetHideDeletedRecs(false);
    table.SetTableLanguage(TableLanguage::CodePage437);
    table.SetReadOnly(false);
    table.SetExclusive(false);
    table.SetCreateIndex(CreateIndexMode::ciNotFound);
}

} // namespace vell3::tables
