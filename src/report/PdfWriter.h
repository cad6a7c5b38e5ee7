#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <vector>

class QIODevice;

namespace vell3::report {

// A PDF file (ISO 32000-1) written front to back as its objects are made, so
// that only the current page is held in memory: the catalog and the page
// tree take fixed numbers, the pages' resources one shared dictionary
// written at the end with the fonts.
class PdfWriter {
public:
    explicit PdfWriter(QIODevice& out);

    // A number for an object written later.
    int Reserve();

    // One whole object: its number and what stands between "obj" and "endobj".
    void Object(int number, const QByteArray& body);
    // A stream object, compressed, with further entries of its dictionary.
    void Stream(int number, const QByteArray& data, const QByteArray& entries = {});

    // A page of this size in points with its content operators.
    void Page(QSizeF size, const QByteArray& content);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The shared resource dictionary's number, for the fonts to be listed in.
    int Resources() const { return kResources; }

    // Writes the page tree, the document's information, the cross-reference
    // table and the trailer. False when any write to the device failed.
    bool Finish(const QString& title, const QString& creator, const QDateTime& created);
    bool Failed() const { return failed_; }
    // Why the device took less than it was given.
    const QString& Error() const { return error_; }

    // A PDF number: at most three decimals, no trailing zeros.
    static void AppendNumber(QByteArray& to, double value);
    // A text string in UTF-16BE, as document information holds it.
    static QByteArray TextString(const QString& text);

private:
    static constexpr int kCatalog = 1;
    static constexpr int kPageTree = 2;
    static constexpr int kResources = 3;

    void Write(const QByteArray& bytes);
    void Flush();
    void Begin(int number);

    QIODevice& out_;
    QByteArray buffer_;
    qint64 written_ = 0;          // bytes handed to the device so far
    std::vector<qint64> offsets_; // each object's place in the file, by number (0: unused)
    std::vector<int> pages_;
    bool failed_ = false;
    QString error_;
};

// zlib's deflate of the data (the PDF filter FlateDecode).
QByteArray Deflate(const QByteArray& data);

} // namespace vell3::report
