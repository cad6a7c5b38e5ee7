#pragma once

// The jobs that reach the tests' private CUPS queue, read back: the document
// as the program sent it (the scheduler keeps it in its spool as
// d<job>-001) and the PDF the queue's cups-pdf backend made of it
// (<out>/...job_<job>.pdf). Text positions come from pdftotext -bbox-layout,
// barcodes from zbarimg.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace vell3::test {

inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One word of a page, its box in points from the page's top-left corner.
struct PdfWord {
    QString text;
    QRectF box;
};

// A line of words as pdftotext groups them, in reading order.
struct PdfLine {
    QList<PdfWord> words;

    QString Text() const {
        QStringList texts;
        for (const PdfWord& word : words) {
            texts.append(word.text);
        }
        return texts.join(QLatin1Char(' '));
    }

    // The way the line reads on the page, in degrees counter-clockwise (0
    // upright, 180 upside down, 270 running down the page, 90 up it), from
    // where its first and last words stand; -1 for a line of one word.
    int Direction() const {
        if (words.size() < 2) {
            return -1;
        }
        const QPointF step = words.back().box.center() - words.front().box.center();
        if (std::abs(step.x()) >= std::abs(step.y())) {
            return step.x() > 0 ? 0 : 180;
        }
        return step.y() > 0 ? 270 : 90;
    }
};

struct PdfPage {
    QSizeF size; // points
    QList<PdfLine> lines;

    QRectF Ink() const {
        QRectF all;
        for (const PdfLine& line : lines) {
            for (const PdfWord& word : line.words) {
                const QRectF& box = word.box;
                all = all.isNull() ? box
                                   : QRectF(QPointF(std::min(all.left(), box.left()),
                                                    std::min(all.top(), box.top())),
                                            QPointF(std::max(all.right(), box.right()),
                                                    std::max(all.bottom(), box.bottom())));
            }
        }
        return all;
    }
    int WordCount() const {
        int count = 0;
        for (const PdfLine& line : lines) {
            count += static_cast<int>(line.words.size());
        }
        return count;
    }
    // Every word lies on the paper (a word of a printer's glyph font may
    // have no width or height of its own).
    bool AllOnThePage() const {
        for (const PdfLine& line : lines) {
            for (const PdfWord& word : line.words) {
                const QRectF& box = word.box;
                if (box.left() < 0 || box.top() < 0 || box.right() > size.width() ||
                    box.bottom() > size.height()) {
                    return false;
                }
            }
        }
        return true;
    }
    // The line whose text holds `text`, else an empty line.
    PdfLine LineWith(const QString& text) const {
        for (const PdfLine& line : lines) {
            if (line.Text().contains(text)) {
                return line;
            }
        }
        return {};
    }
    // The directions of the lines whose text holds `text`.
    QList<int> DirectionsOf(const QString& text) const {
        QList<int> directions;
        for (const PdfLine& line : lines) {
            if (line.Text().contains(text)) {
                directions.append(line.Direction());
            }
        }
        return directions;
    }
    QString Text() const {
        QStringList texts;
        for (const PdfLine& line : lines) {
            texts.append(line.Text());
        }
        return texts.join(QLatin1Char('\n'));
    }
};

// The pages of a PDF as pdftotext -bbox-layout reads them.
inline QList<PdfPage> ReadPdfPages(const QString& pdf) {
    const QString xml = RunTool(QStringLiteral("pdftotext"), {"-bbox-layout", pdf, "-"});
    QList<PdfPage> pages;
    QXmlStreamReader reader(xml);
    const auto number = [&reader](const char* name) {
        return reader.attributes().value(QLatin1String(name)).toDouble();
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) {
            continue;
        }
        if (reader.name() == QLatin1String("page")) {
            pages.append(PdfPage{QSizeF(number("width"), number("height")), {}});
        } else if (reader.name() == QLatin1String("line") && !pages.isEmpty()) {
            pages.back().lines.append(PdfLine{});
        } else if (reader.name() == QLatin1String("word") && !pages.isEmpty() &&
                   !pages.back().lines.isEmpty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")),
                             QPointF(number("xMax"), number("yMax")));
            pages.back().lines.back().words.append(PdfWord{reader.readElementText(), box});
        }
    }
    return pages;
}

// The Code 128 symbols zbarimg reads in one band of a PDF's first page
// rasterised at 300 dpi (zbar reports equal symbols of one image as one, so a
// band should hold one of them).
inline QStringList Code128InBand(const QString& pdf, const QString& workDir, int top, int height) {
    const QString png = workDir + QStringLiteral("/band");
    QFile::remove(png + QStringLiteral(".png"));
    RunTool(QStringLiteral("pdftoppm"),
            {"-r", "300", "-png", "-singlefile", "-f", "1", "-l", "1", "-y", QString::number(top),
             "-H", QString::number(height), "-W", "2600", pdf, png});
    return RunTool(QStringLiteral("zbarimg"),
                   {"-q", "--raw", "-Scode128.enable", png + QStringLiteral(".png")})
        .split('\n', Qt::SkipEmptyParts);
}

// One job that reached the queue.
struct CupsJob {
    int id = 0;
    QString sent;    // the document as the program sent it
    QString printed; // the PDF the queue made of it
};

// The queue's jobs from the moment it is made on.
class CupsJobs {
public:
    CupsJobs(QString outDir, QString spoolDir)
        : outDir_(std::move(outDir)), spoolDir_(std::move(spoolDir)), seen_(Printed().keys()) {}

    // Waits until `count` jobs beyond those already taken have come out of
    // the queue whole, and takes them, in the order they were sent.
    QList<CupsJob> Take(int count, int timeoutMs = 120000) {
        QElapsedTimer clock;
        clock.start();
        QMap<int, qint64> lastSizes;
        while (clock.elapsed() < timeoutMs) {
            const QMap<int, QString> printed = Printed();
            QList<int> fresh;
            for (auto it = printed.begin(); it != printed.end(); ++it) {
                if (!seen_.contains(it.key())) {
                    fresh.append(it.key());
                }
            }
            bool settled = fresh.size() >= count;
            for (int id : fresh) {
                const qint64 size = QFileInfo(printed[id]).size();
                if (size == 0 || lastSizes.value(id, -1) != size) {
                    settled = false;
                }
                lastSizes[id] = size;
            }
            if (settled) {
                std::sort(fresh.begin(), fresh.end());
                QList<CupsJob> jobs;
                for (int id : fresh) {
                    seen_.append(id);
                    jobs.append(CupsJob{
                        id, spoolDir_ + QStringLiteral("/d%1-001").arg(id, 5, 10, QLatin1Char('0')),
                        printed[id]});
                }
                return jobs;
            }
            QTest::qWait(500);
        }
        return {};
    }

private:
    QMap<int, QString> Printed() const {
        static const QRegularExpression kJob(QStringLiteral("job_(\\d+)\\.pdf$"));
        QMap<int, QString> printed;
        for (const QFileInfo& pdf :
             QDir(outDir_).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
            const QRegularExpressionMatch match = kJob.match(pdf.fileName());
            if (match.hasMatch()) {
                printed.insert(match.captured(1).toInt(), pdf.absoluteFilePath());
            }
        }
        return printed;
    }

    QString outDir_;
    QString spoolDir_;
    QList<int> seen_;
};

} // namespace vell3::test
