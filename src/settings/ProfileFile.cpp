/*
 * Keeps a profile file as the list of its lines without their line breaks, so that writing it back
 * changes only the lines that Set touched. Parse splits the content and takes the line break style
 * from the first line; Serialize puts that break after every line. FindSection finds a section's
 * header and the lines up to the next header, and FindKey, Get, Keys and Set all work inside that
 * range, matching names through EqualsNoCase. WriteAtomically serializes the lines into a
 * temporary file beside the target and renames it over the target.
 */
#include "ProfileFile.h"

#include "Text.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vell3 {

namespace {

// Only spaces and tabs count as blanks; a trailing '\r' has already been cut off by Parse.
std::string_view TrimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The name of a "[name]" line, or no value for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    const auto close = line.find(']');
    // A header with no closing ']' still counts as a section, named by the rest of the line; for
    // example "[ Main ] ;x" gives "Main".
    return TrimBlanks(close == std::string_view::npos ? line : line.substr(0, close));
}

// Splits a "key=value" line; comment lines (";") have no key.
bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';') {
        return false;
    }
    // The '=' is looked for in the untrimmed line, so "=x" gives an empty key and a line without
    // '=' is neither a key nor a section.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    key = TrimBlanks(line.substr(0, equals));
    value = TrimBlanks(line.substr(equals + 1));
    return true;
}

// A value must stay on its line: a line break inside it would split the file.
std::string OneLine(std::string_view value) {
    // Each '\r' and '\n' becomes a blank, so "a\nb" is stored as "a b".
    std::string out(value);
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return out;
}

// write may take only part of the data, so the loop continues from where it stopped, and a write
// interrupted by a signal is retried.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

ProfileFile ProfileFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened for any reason reads as empty, just as a missing one does.
    if (!in) {
        return ProfileFile{};
    }
    std::ostringstream content;
    content << in.rdbuf();
    return Parse(content.str());
}

ProfileFile ProfileFile::Parse(std::string_view content) {
    ProfileFile file;
    const auto firstBreak = content.find('\n');
    // Only the first line decides the break style: "a\r\nb\n" is written back as "a\r\nb\r\n".
    if (firstBreak != std::string_view::npos && firstBreak > 0 && content[firstBreak - 1] == '\r') {
        file.newline_ = "\r\n";
    }
    while (!content.empty()) {
        const auto end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        file.lines_.emplace_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        content.remove_prefix(end + 1);
    }
    return file;
}

std::optional<ProfileFile::Located> ProfileFile::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (name && EqualsNoCase(*name, section)) {
            // The section ends at the next header or at the end of the file; a second section with
            // the same name is never found.
            size_t end = i + 1;
            while (end < lines_.size() && !SectionName(lines_[end])) {
                ++end;
            }
            return Located{i, end};
        }
    }
    return std::nullopt;
}

std::optional<size_t> ProfileFile::FindKey(const Located& section, std::string_view key) const {
    // Scanning starts after the header line, so the header never matches as a key.
    for (size_t i = section.sectionLine + 1; i < section.endLine; ++i) {
        std::string_view name;
        std::string_view value;
        if (SplitKeyLine(lines_[i], name, value) && EqualsNoCase(name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
    const auto located = FindSection(section);
    if (!located) {
        return std::nullopt;
    }
    const auto line = FindKey(*located, key);
    if (!line) {
        return std::nullopt;
    }
    std::string_view name;
    std::string_view value;
    // The result is ignored because FindKey has already confirmed that this line splits.
    SplitKeyLine(lines_[*line], name, value);
    return std::string(value);
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const auto located = FindSection(section);
    if (!located) {
        return keys;
    }
    for (size_t i = located->sectionLine + 1; i < located->endLine; ++i) {
        std::string_view name;
        std::string_view value;
        if (SplitKeyLine(lines_[i], name, value)) {
            keys.emplace_back(name);
        }
    }
    return keys;
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string valueText = OneLine(value);
    auto located = FindSection(section);
    if (!located) {
        // A new section goes at the end of the file, with one blank line before it unless the last
        // line is already blank.
        if (!lines_.empty() && !TrimBlanks(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        // Built piece by piece, as the temporary file's name below.
        std::string header(1, '[');
        header.append(section).push_back(']');
        lines_.push_back(std::move(header));
        lines_.push_back(std::string(key) + "=" + valueText);
        return;
    }
    if (const auto line = FindKey(*located, key)) {
        std::string_view name;
        std::string_view oldValue;
        SplitKeyLine(lines_[*line], name, oldValue);
        // The existing key keeps its own letter case, but the blanks around '=' are lost, so "Name
        // = a" becomes "Name=b".
        lines_[*line] = std::string(name) + "=" + valueText;
        return;
    }
    // A new key goes after the section's last non-blank line, before the blank
    // lines that separate it from the next section.
    size_t insertAt = located->endLine;
    while (insertAt > located->sectionLine + 1 && TrimBlanks(lines_[insertAt - 1]).empty()) {
        --insertAt;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  std::string(key) + "=" + valueText);
}

std::string ProfileFile::Serialize() const {
    std::string out;
    for (const std::string& line : lines_) {
        out += line;
        // Every line, the last included, gets a break, so content without a final break gains one.
        out += newline_;
    }
    return out;
}

bool ProfileFile::WriteAtomically(const std::string& path) const {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code error;
    // A bare file name has an empty parent path, so the current folder is used.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A failure here is not reported directly; it makes mkstemp fail below.
    fs::create_directories(folder, error);

    // Appended piece by piece: GCC 12 takes "literal" + std::string&& at -O3 for
    // an overlapping copy (-Wrestrict).
    std::string name(1, '.');
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system.
    name.append(target.filename().string()).append(".XXXXXX");
    std::string temporary = (folder / name).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    struct stat existing {};
    // The permission bits of the existing file are kept; for a new file 0644 is used in place of
    // the 0600 that mkstemp gives.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    // The data is synced before the rename, so the name never points to content that has not
    // reached the disk.
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, Serialize()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // On any failure the temporary file is removed and the target is left as it was.
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened or synced still counts as success, because the rename has
    // already happened.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace vell3
