#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vell3::addresses {

// The text of a name-and-address file as the import reads it: everything
// from a Ctrl-Z on is not part of it, a UTF-8 byte-order mark at its start
// is passed over, and the bytes are UTF-8 when they are valid UTF-8, else
// Windows-1252 (returned as UTF-8).
std::string DecodeNameAddressText(std::string_view bytes);

// Takes the next line from text (moving text past it) and returns it
// without its line end. A line ends at a line feed; a carriage return
// directly before it belongs to the line end, any other carriage return is
// dropped. The last line needs no line feed; text that ends with one has no
// further, empty line. Call only while text is not empty.
std::string TakeTextLine(std::string_view& text);

// A name-and-address file read a piece at a time, so that memory stays the
// same whatever the file's size: a first pass finds where a Ctrl-Z ends it,
// whether it is valid UTF-8 and how many lines it has; the lines are then
// read one by one, each as DecodeNameAddressText and TakeTextLine give it
// from the whole file. A file that cannot be read is a UserError naming it.
class NameAddressTextFile {
public:
    explicit NameAddressTextFile(std::string path);

    uint64_t LineCount() const { return lineCount_; }

    // Reads the lines from the first, handing each to `line` (as UTF-8,
    // without its line end); stops early when `line` returns false.
    template <typename LineFn> void ReadLines(LineFn&& line) const {
        Reader reader(*this);
        std::string text;
        while (reader.Next(text)) {
            if (!line(text)) {
                return;
            }
        }
    }

private:
    class Reader {
    public:
        explicit Reader(const NameAddressTextFile& file);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        bool Next(std::string& line);

    private:
        bool Fill();
        const NameAddressTextFile& file_;
        int fd_ = -1;
        uint64_t left_ = 0; // bytes of the text not read yet
        std::string buffer_;
        size_t at_ = 0;
        bool ended_ = false;
    };

    std::string path_;
    uint64_t textStart_ = 0; // after a byte-order mark
    uint64_t textEnd_ = 0;   // at a Ctrl-Z, or the end of the file
    bool utf8_ = true;
    uint64_t lineCount_ = 0;
};

} // namespace vell3::addresses
