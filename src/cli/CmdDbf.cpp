/*
 * Runs the dbf subcommand's four actions on a table through TTzDbf. info prints the version byte
 * in hex, then the record count, the header and record lengths, and one field-list line per field.
 * dump writes each record as one JSON object per line. copy appends one table's records to another
 * and creates the target from the source's fields when its file is missing. pack packs a table
 * held for exclusive use. RunDbf picks the action by its first argument and the exact argument
 * count.
 */
#include "CliFailures.h"
#include "Commands.h"
#include "DatasetError.h"
#include "DbfDate.h"
#include "EngineError.h"
#include "FieldCodec.h"
#include "FieldList.h"
#include "PosixFile.h"
#include "TTzDbf.h"
#include "TablePaths.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace vell3::cli {

namespace {

using tables::TTzDbf;

int Usage() {
    return UsageFailure("usage: vell3-cli dbf info FILE\n"
                        "       vell3-cli dbf dump FILE [--order KEY]\n"
                        "       vell3-cli dbf copy SRC DST\n"
                        "       vell3-cli dbf pack FILE\n");
}

// Clearing create-if-not-found makes a missing file fail in Open instead of creating an empty
// table, so the flags and the name must be set before Open.
void OpenExisting(TTzDbf& table, const std::string& file, bool readOnly) {
    table.SetCreateIfNotFound(false);
    table.SetReadOnly(readOnly);
    table.SetDbfFileName(file);
    table.Open();
}

int Info(const std::string& file) {
    TTzDbf table("TzDbfCli");
    OpenExisting(table, file, true);
    char version[8];
    // %02X gives at least two uppercase hex digits, so a version of 3 prints as 03; the eight-byte
    // buffer holds them and the terminator.
    std::snprintf(version, sizeof version, "%02X", table.Version());
    std::cout << version << '\n'
              << table.RecCount() << '\n'
              << table.HeaderLength() << ' ' << table.RecordLength() << '\n';
    for (const auto& field : table.Fields()) {
        std::cout << tables::FieldListLine(field) << '\n';
    }
    return kExitOk;
}

// A JSON string of text in the table's bytes, appended to out: code page 437
// converted through the table of UTF-8 forms (or the bytes as they are),
// runs that need no escape copied whole.
void AppendJsonString(std::string& out, std::string_view bytes, bool cp437) {
    out += '"';
    // run marks where the current stretch of plain bytes begins, so plain bytes are copied in one
    // append when an escaped byte or the end is reached.
    size_t run = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto u = static_cast<unsigned char>(bytes[i]);
        // A byte passes unchanged if it is 0x20 or above and is not a quote or a backslash; a byte
        // of 0x80 or above passes only when the table is not code page 437.
        const bool plain = u >= 0x20 && u != '"' && u != '\\' && (u < 0x80 || !cp437);
        if (plain) {
            continue;
        }
        // This copies the plain bytes before i and starts the next run after this byte. For a"b,
        // the a is appended here at i=1, the escaped quote follows, and run=2 leaves b for the
        // final append.
        out.append(bytes.data() + run, i - run);
        run = i + 1;
        // This is reached only when cp437 is set, because otherwise high bytes count as plain;
        // each one is converted on its own.
        if (u >= 0x80) {
            tables::AppendCp437AsUtf8(out, bytes.substr(i, 1));
            continue;
        }
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
            out += buffer;
        }
        }
    }
    out.append(bytes.data() + run, bytes.size() - run);
    out += '"';
}

// One field's value of the current record as JSON, appended to out.
void AppendFieldJson(std::string& out, TTzDbf& table, const tables::FieldInfo& field, bool cp437,
                     std::vector<std::string>& lines) {
    const std::string_view raw = tables::RawField(table.RecordBytes(), field);
    switch (field.type) {
    case 'C': {
        // Character fields are padded with spaces to their width, so trailing blanks are dropped
        // while leading blanks are kept.
        size_t length = raw.size();
        while (length > 0 && raw[length - 1] == ' ') {
            --length;
        }
        AppendJsonString(out, raw.substr(0, length), cp437);
        return;
    }
    case 'D': {
        const auto date = tables::DateFromDigits(raw);
        // A date that DateFromDigits cannot read is written as an empty JSON string, not null.
        AppendJsonString(out, date ? tables::DateDigits(date) : std::string(), false);
        return;
    }
    case 'N':
    case 'F': {
        // A number that does not parse becomes JSON null; any other is formatted with the field's
        // declared decimal places.
        const auto number = tables::ParseNumberField(raw);
        // JSON wants a point as the decimal separator, whatever the locale.
        out += number ? tables::FormatFixed(*number, field.decimals) : "null";
        return;
    }
    case 'L':
        out += tables::ParseLogical(raw) ? "true" : "false";
        return;
    case 'M': {
        // lines is the caller's buffer, so one vector serves every memo field of the dump; each
        // memo line becomes one string of a JSON array.
        table.RawMemoLines(field, lines);
        out += '[';
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            AppendJsonString(out, lines[i], cp437);
        }
        out += ']';
        return;
    }
    default: {
        // Other field types use the table's own string form, looked up by field name, with no code
        // page 437 conversion.
        const std::string text = table.FieldAsString(field.name);
        AppendJsonString(out, text, false);
    }
    }
}

int Dump(const std::string& file, const std::string& orderKey) {
    TTzDbf table("TzDbfCli");
    // Building an index writes beside the table and logs in to its
    // semaphore; a plain dump only reads.
    OpenExisting(table, file, orderKey.empty());
    if (!orderKey.empty()) {
        // The index on the given key is built after Open and before the first record is read.
        table.IndexOnOne(orderKey, orderKey);
    }
    const bool cp437 = table.TableLanguage() == tables::TableLanguage::CodePage437;
    // Each field's key, made once: its name is bytes of the table's code
    // page, as its text is.
    std::vector<std::string> keys;
    for (const auto& field : table.Fields()) {
        // Every object opens with the deleted flag, so each key carries the comma that separates
        // it from the previous member; a field NAME gives ,"NAME":.
        std::string key = ",";
        AppendJsonString(key, field.name, true);
        key += ':';
        keys.push_back(std::move(key));
    }
    // Output goes out in chunks of at least 64 KiB, and reserving twice that leaves room for the
    // record that crosses the mark.
    constexpr size_t kFlushAt = 1 << 16;
    std::string out;
    out.reserve(2 * kFlushAt);
    std::vector<std::string> lines;
    const auto& fields = table.Fields();
    const auto writeOut = [&out] {
        std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
        out.clear();
    };
    for (table.First(); !table.Eof(); table.Next()) {
        // The records before one that cannot be read go out whole.
        const size_t lineStart = out.size();
        try {
            out += table.Deleted() ? "{\"deleted\":true" : "{\"deleted\":false";
            for (size_t i = 0; i < fields.size(); ++i) {
                out += keys[i];
                AppendFieldJson(out, table, fields[i], cp437, lines);
            }
        } catch (...) {
            // This drops the failing record's partial object, writes every complete record before
            // it, and lets the error go on to the caller.
            out.resize(lineStart);
            writeOut();
            throw;
        }
        // A record is closed and its line ended only after all of its fields were appended.
        out += "}\n";
        if (out.size() >= kFlushAt) {
            writeOut();
        }
    }
    // This writes whatever stayed under the flush mark after the last record.
    writeOut();
    return kExitOk;
}

int Copy(const std::string& source, const std::string& target) {
    TTzDbf to("TzDbfCli");
    // Only a missing target takes the source's field list; an existing target keeps its own
    // fields.
    if (!tables::FileExists(tables::TableFileName(target))) {
        TTzDbf from("TzDbfCli");
        OpenExisting(from, source, true);
        std::vector<std::string> lines;
        for (const auto& field : from.Fields()) {
            lines.push_back(tables::FieldListLine(field));
        }
        to.SetDbfFields(lines);
    }
    to.SetDbfFileName(target);
    to.Open();
    to.ALock();
    to.AppendFrom(source);
    to.UnLock();
    to.Close();
    return kExitOk;
}

int Pack(const std::string& file) {
    TTzDbf table("TzDbfCli");
    // Exclusive use is set before Open, and the table opens writable because Pack changes it.
    table.SetExclusive(true);
    OpenExisting(table, file, false);
    table.Pack();
    table.Close();
    return kExitOk;
}

} // namespace

// vell3-cli dbf info|dump|copy|pack ...
int RunDbf(CliContext& context) {
    const auto& args = context.args;
    if (args.empty()) {
        return Usage();
    }
    const std::string& action = args[0];
    // Each action matches only with its exact argument count, so extra or missing arguments fall
    // through to the usage text.
    if (action == "info" && args.size() == 2) {
        return Info(args[1]);
    }
    if (action == "dump" && args.size() == 2) {
        return Dump(args[1], "");
    }
    // --order is accepted only as the third argument, with the key as the fourth, after FILE.
    if (action == "dump" && args.size() == 4 && args[2] == "--order") {
        return Dump(args[1], args[3]);
    }
    if (action == "copy" && args.size() == 3) {
        return Copy(args[1], args[2]);
    }
    if (action == "pack" && args.size() == 2) {
        return Pack(args[1]);
    }
    return Usage();
}

} // namespace vell3::cli
