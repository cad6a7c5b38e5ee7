/*
 * Writes a PDF front to back. The constructor puts out the header and the catalog, and Reserve
 * hands out numbers for objects written later. Object and Stream note each object's byte offset
 * before its bytes. Finish writes the page tree, the document information, the cross-reference
 * table built from those offsets and the trailer. Output is buffered and passed to the device in
 * pieces; after a short write nothing more is sent, but Finish still runs through and returns
 * false.
 */
#include "PdfWriter.h"

#include <QIODevice>

#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vell3::report {

namespace {
// The device gets the file in pieces of about this size.
constexpr qsizetype kFlushSize = 64 * 1024;
} // namespace

// compressBound gives the most deflate can produce, so one call fills the buffer, which is then
// cut to the size compress2 reports. A failure returns an empty array.
QByteArray Deflate(const QByteArray& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    packed.truncate(static_cast<qsizetype>(size));
    return packed;
}

// offsets_ starts with slots 0 to 3: slot 0 is the free entry and slots 1 to 3 are the catalog,
// page tree and resources, so Reserve's first number is 4.
PdfWriter::PdfWriter(QIODevice& out) : out_(out), offsets_(kResources + 1, 0) {
    // The binary comment tells transfer programs that the file is not text.
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    Object(kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
}

int PdfWriter::Reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size()) - 1;
}

void PdfWriter::Write(const QByteArray& bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushSize) {
        Flush();
    }
}

void PdfWriter::Flush() {
    if (buffer_.isEmpty()) {
        return;
    }
    // A device may take part of the bytes and keep quiet about the rest (a
    // file at its size limit, a full disk): the count tells.
    if (!failed_) {
        errno = 0;
        if (out_.write(buffer_) != buffer_.size()) {
            failed_ = true;
            error_ = errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : out_.errorString();
        }
    }
    // written_ counts the bytes even after a failure, so later offsets stay as if every byte had
    // gone out.
    written_ += buffer_.size();
    buffer_.clear();
}

void PdfWriter::Begin(int number) {
    // An object's offset is its first byte in the file: the bytes handed over plus those still
    // buffered.
    offsets_[static_cast<std::size_t>(number)] = written_ + buffer_.size();
    QByteArray head;
    AppendNumber(head, number);
    head.append(" 0 obj\n");
    Write(head);
}

void PdfWriter::Object(int number, const QByteArray& body) {
    Begin(number);
    Write(body);
    Write("\nendobj\n");
}

void PdfWriter::Stream(int number, const QByteArray& data, const QByteArray& entries) {
    const QByteArray packed = Deflate(data);
    // An empty result for non-empty data means zlib failed. The number stays unwritten, and Finish
    // returns false.
    if (packed.isEmpty() && !data.isEmpty()) {
        failed_ = true;
        return;
    }
    Begin(number);
    QByteArray head = "<< /Filter /FlateDecode /Length ";
    AppendNumber(head, static_cast<double>(packed.size()));
    if (!entries.isEmpty()) {
        head.append(' ').append(entries);
    }
    head.append(" >>\nstream\n");
    Write(head);
    Write(packed);
    Write("\nendstream\nendobj\n");
}

void PdfWriter::Page(QSizeF size, const QByteArray& content) {
    const int contents = Reserve();
    Stream(contents, content);
    const int page = Reserve();
    QByteArray body = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendNumber(body, size.width());
    body.append(' ');
    AppendNumber(body, size.height());
    body.append("] /Resources 3 0 R /Contents ");
    AppendNumber(body, contents);
    body.append(" 0 R >>");
    Object(page, body);
    pages_.push_back(page);
}

bool PdfWriter::Finish(const QString& title, const QString& creator, const QDateTime& created) {
    QByteArray tree = "<< /Type /Pages /Count ";
    AppendNumber(tree, static_cast<double>(pages_.size()));
    tree.append(" /Kids [");
    for (const int page : pages_) {
        AppendNumber(tree, page);
        tree.append(" 0 R ");
    }
    tree.append("] >>");
    Object(kPageTree, tree);

    const int info = Reserve();
    const QDateTime utc = created.toUTC();
    Object(info, "<< /Title " + TextString(title) + " /Creator " + TextString(creator) +
                     " /Producer " + TextString(creator) + " /CreationDate (D:" +
                     utc.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>");

    const qint64 xref = written_ + buffer_.size();
    QByteArray table = "xref\n0 ";
    AppendNumber(table, static_cast<double>(offsets_.size()));
    table.append("\n0000000000 65535 f \n");
    for (std::size_t number = 1; number < offsets_.size(); ++number) {
        // Every number from 1 up must have been written by now; otherwise its entry points at
        // offset 0.
        if (offsets_[number] == 0) {
            failed_ = true; // an object reserved and never written
        }
        // Each entry is exactly 20 bytes, as the cross-reference format requires: a ten-digit
        // offset, a five-digit generation, n, a space and a line feed.
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                      static_cast<long long>(offsets_[number]));
        table.append(entry, 20);
    }
    table.append("trailer\n<< /Size ");
    AppendNumber(table, static_cast<double>(offsets_.size()));
    table.append(" /Root 1 0 R /Info ");
    AppendNumber(table, info);
    table.append(" 0 R >>\nstartxref\n");
    AppendNumber(table, static_cast<double>(xref));
    table.append("\n%%EOF\n");
    Write(table);
    Flush();
    return !failed_;
}

void PdfWriter::AppendNumber(QByteArray& to, double value) {
    char text[40];
    // Rounds to three decimals, writes fixed notation, then trims zeros and a bare point: 12.5
    // gives "12.5", 3.0004 gives "3", and -0.0001 gives "0" rather than "-0".
    const double rounded = std::round(value * 1000) / 1000;
    const auto [end, error] = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                            std::chars_format::fixed, 3);
    if (error != std::errc()) {
        to.append('0');
        return;
    }
    char* last = end;
    while (last[-1] == '0') {
        --last;
    }
    if (last[-1] == '.') {
        --last;
    }
    to.append(text, last - text);
}

QByteArray PdfWriter::TextString(const QString& text) {
    QByteArray hex = "<FEFF";
    // Each UTF-16 code unit becomes four hex digits after the byte-order mark; characters beyond
    // U+FFFF already arrive as two units.
    for (const QChar c : text) {
        char unit[5];
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c.unicode()));
        hex.append(unit, 4);
    }
    return hex + '>';
}

} // namespace vell3::report
