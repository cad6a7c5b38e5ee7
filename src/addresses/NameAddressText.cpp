/*
 * Reads name-and-address text files: the text ends at the first Ctrl-Z and starts after a UTF-8
 * byte order mark, and line feeds end lines while carriage returns are dropped.
 * NameAddressTextFile's constructor reads the whole file once in chunks. It records where the text
 * starts and ends, counts its lines and finds whether all of it is valid UTF-8. A Reader then
 * reads lines only from that measured range, through a descriptor of its own. It converts each
 * line from Windows-1252 when the file was not UTF-8.
 */
#include "NameAddressText.h"

#include "Text.h"
#include "UserError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vell3::addresses {

namespace {

constexpr char kEndOfFile = 0x1A; // Ctrl-Z
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kChunk = 1 << 16;

UserError CannotRead(const std::string& path, int error) {
    return UserError("Cannot read the file \"" + path + "\": " + std::strerror(error));
}

int OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw CannotRead(path, errno);
    }
    return fd;
}

// Up to size bytes at offset; fewer only at the end of the file.
size_t ReadAt(int fd, const std::string& path, uint64_t offset, char* into, size_t size) {
    // pread may return fewer bytes than asked, so the loop asks again for the rest. An interrupted
    // call is retried, and a return of 0 means the end of the file.
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw CannotRead(path, errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return got;
}

// Closes the descriptor when the constructor leaves, also when ReadAt throws.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

} // namespace

std::string DecodeNameAddressText(std::string_view bytes) {
    // Ctrl-Z and the line-end bytes are the same in UTF-8 and Windows-1252
    // and never part of a longer UTF-8 sequence, so the file can be cut
    // before it is decoded.
    const size_t end = bytes.find(kEndOfFile);
    if (end != std::string_view::npos) {
        bytes = bytes.substr(0, end);
    }
    if (bytes.starts_with(kUtf8ByteOrderMark)) {
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    return DecodeExternalText(bytes);
}

// Takes the text up to the first line feed and removes it and the feed from text. With no feed, it
// takes all that is left. Carriage returns are dropped anywhere in the line.
std::string TakeTextLine(std::string_view& text) {
    const size_t feed = text.find('\n');
    const std::string_view raw = text.substr(0, feed);
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    std::string line;
    line.reserve(raw.size());
    for (char c : raw) {
        if (c != '\r') {
            line.push_back(c);
        }
    }
    return line;
}

NameAddressTextFile::NameAddressTextFile(std::string path) : path_(std::move(path)) {
    const int fd = OpenForReading(path_);
    const FdCloser closer{fd};
    std::string chunk(kChunk, '\0');
    // UTF-8 is checked in pieces cut after an ASCII byte, which no longer
    // sequence holds, so that the pieces are valid exactly when the whole is.
    std::string unchecked;
    uint64_t offset = 0;
    uint64_t feeds = 0;
    char last = '\n';
    bool ended = false;
    while (!ended) {
        const size_t got = ReadAt(fd, path_, offset, chunk.data(), chunk.size());
        std::string_view piece(chunk.data(), got);
        const size_t stop = piece.find(kEndOfFile);
        if (stop != std::string_view::npos) {
            piece = piece.substr(0, stop);
            ended = true;
        }
        ended = ended || got < chunk.size();
        if (offset == 0 && piece.starts_with(kUtf8ByteOrderMark)) {
            textStart_ = kUtf8ByteOrderMark.size();
            piece.remove_prefix(kUtf8ByteOrderMark.size());
        }
        // The file offset moves past the mark's three bytes on the first pass only, because the
        // piece no longer holds them.
        offset += offset == 0 ? textStart_ : 0;
        feeds += static_cast<uint64_t>(std::count(piece.begin(), piece.end(), '\n'));
        if (!piece.empty()) {
            last = piece.back();
        }
        if (utf8_) {
            unchecked.append(piece);
            // The cut falls just after the last ASCII byte. A piece ending "ab\xC3" checks through
            // "b" and keeps "\xC3" for the next piece. After the end, everything left is checked,
            // and once a check fails no more pieces are checked.
            const auto ascii = std::find_if(unchecked.rbegin(), unchecked.rend(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
            const size_t cut =
                ended ? unchecked.size() : static_cast<size_t>(unchecked.rend() - ascii);
            utf8_ = IsValidUtf8(std::string_view(unchecked).substr(0, cut));
            unchecked.erase(0, cut);
        }
        offset += piece.size();
    }
    textEnd_ = offset;
    // Ending text without a line feed counts one more line: "a\nb" gives 2, "a\n" gives 1, and
    // empty text gives 0.
    lineCount_ = feeds + (textEnd_ > textStart_ && last != '\n' ? 1 : 0);
}

// left_ starts as the byte count of the measured text.
NameAddressTextFile::Reader::Reader(const NameAddressTextFile& file)
    : file_(file), fd_(OpenForReading(file.path_)), left_(file.textEnd_ - file.textStart_) {}

NameAddressTextFile::Reader::~Reader() {
    ::close(fd_);
}

// Drops the bytes already taken and appends up to one chunk, read from where the text still left
// begins.
bool NameAddressTextFile::Reader::Fill() {
    buffer_.erase(0, at_);
    at_ = 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left_, kChunk));
    const size_t had = buffer_.size();
    buffer_.resize(had + want);
    const uint64_t offset = file_.textEnd_ - left_;
    const size_t got = ReadAt(fd_, file_.path_, offset, buffer_.data() + had, want);
    buffer_.resize(had + got);
    left_ -= got;
    // A file that became shorter since it was measured ends where it ends.
    if (got < want) {
        left_ = 0;
    }
    return got > 0;
}

bool NameAddressTextFile::Reader::Next(std::string& line) {
    size_t feed = buffer_.find('\n', at_);
    while (feed == std::string::npos && left_ > 0) {
        const size_t searched = buffer_.size() - at_;
        if (!Fill()) {
            break;
        }
        // Fill moved the unconsumed bytes to the front, so the search resumes after those already
        // searched.
        feed = buffer_.find('\n', searched);
    }
    // A last line without a line feed is still returned; only an empty remainder ends the reading.
    if (feed == std::string::npos && at_ == buffer_.size()) {
        return false;
    }
    const size_t end = feed == std::string::npos ? buffer_.size() : feed;
    const std::string_view raw = std::string_view(buffer_).substr(at_, end - at_);
    if (raw.find('\r') == std::string_view::npos) {
        line.assign(raw);
    } else {
        line.clear();
        for (char c : raw) {
            if (c != '\r') {
                line.push_back(c);
            }
        }
    }
    at_ = feed == std::string::npos ? end : end + 1;
    if (!file_.utf8_) {
        line = Cp1252ToUtf8(line);
    }
    return true;
}

} // namespace vell3::addresses
