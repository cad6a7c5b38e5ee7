/*
 * Reads the report definition file, a JSON document, into a ReportProject's named
 * ReportDefinitions. Every key, type and bound is checked on the way, and a failure throws
 * ReportDefinitionError with a message naming the file and the place. Load checks existence and
 * size, reads the bytes and hands them to Parse. Parse checks the format marker, reads the named
 * fonts into the Reader, then reads each report through ReadReport. ReadReport reads the page
 * settings and the four bands with ReadBand and ParseTemplate, and last checks that the bands fit
 * the page. Fonts must be read before reports, since items name them.
 */
#include "ReportDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace vell3::report {

namespace {

// A text item without a height of its own is this many times its font's size high.
constexpr double kLineHeightFactor = 1.25;

// Every size and count of a definition is bounded, so that a damaged or
// hostile file is refused before it can take the memory or the processor:
// far beyond any real layout (the longest paper side is Legal's 1008 points).
constexpr double kMaxLength = 2000;    // points, any position or size
// A detail line at least one point high keeps the rows a page can hold, the body height divided by
// it, within about 2000.
constexpr double kMinDetailHeight = 1; // points
constexpr double kMaxLinesPerPage = 1000;
constexpr double kMinFontSize = 1;         // points
constexpr double kMaxFontSize = 200;       // points
constexpr double kMaxPen = 72;             // points
constexpr qsizetype kMaxTextLength = 1000; // characters of one text item
constexpr qsizetype kMaxNameLength = 100;  // characters of a report, font or family name
constexpr qsizetype kMaxItems = 1000;      // items of one band
constexpr qsizetype kMaxReports = 100;
constexpr qsizetype kMaxFonts = 100;
constexpr qsizetype kMaxFileSize = 1024 * 1024; // bytes of the whole file
// The characters one page can show, each value counted at the longest a log
// field holds: about three times what the shipped short detail can show.
constexpr int kMaxPageCharacters = 250000;
constexpr int kLongestValue = 254;

// A number as the file wrote it: whole numbers in full, fractions shortest.
QString NumberText(double number) {
    // Uses 15 significant digits in g form: 0.5 shows "0.5" and 2000 shows "2000", with binary
    // noise beyond that dropped.
    return QString::number(number, 'g', 15);
}

// A text from the file as a message quotes it: long ones cut short.
QString Shown(const QString& text) {
    // Texts over 60 characters keep their first 60 plus an ellipsis, so a long key cannot swamp
    // the message.
    constexpr qsizetype kShown = 60;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("...");
}
// The size and family a font gets when the file gives none.
constexpr double kDefaultFontSize = 9;
constexpr const char* kDefaultFamily = "Liberation Sans";

// Where in the file a check failed, for the message ("report \"X\", detail, item 3").
class Where {
public:
    explicit Where(QString text) : text_(std::move(text)) {}
    Where operator/(const QString& more) const {
        return Where(text_ + QStringLiteral(", ") + more);
    }
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// Carries the file's path for messages and the named fonts read from "fonts". Every failed check
// throws through Fail, so each reading function returns only values that passed.
class Reader {
public:
    explicit Reader(QString path) : path_(std::move(path)) {}

    // The message names the file with native separators; \r splits the heading from the detail,
    // which ends with a full stop.
    [[noreturn]] void Fail(const QString& what) const {
        throw ReportDefinitionError(
            QStringLiteral("The report definition file \"%1\" cannot be used:\r%2.")
                .arg(QDir::toNativeSeparators(path_), what));
    }
    // Place and detail are joined with a colon, e.g. report "X", detail, item 3: "x" must be a
    // number.
    [[noreturn]] void Fail(const Where& where, const QString& what) const {
        Fail(where.Text() + QStringLiteral(": ") + what);
    }

    QJsonObject Object(const QJsonValue& value, const Where& where) const {
        if (!value.isObject()) {
            Fail(where, QStringLiteral("an object { } is expected"));
        }
        return value.toObject();
    }

    // A missing key gives the fallback when one is passed; otherwise it fails as not a number. The
    // range defaults to 0 to 2000 points, so negative positions are refused.
    double Number(const QJsonObject& object, const QString& key, const Where& where,
                  std::optional<double> fallback = std::nullopt, double min = 0,
                  double max = kMaxLength) const {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() && fallback) {
            return *fallback;
        }
        if (!value.isDouble()) {
            Fail(where, QStringLiteral("\"%1\" must be a number").arg(key));
        }
        const double number = value.toDouble();
        InRange(number, key, where, min, max);
        return number;
    }

    void InRange(double number, const QString& key, const Where& where, double min,
                 double max) const {
        // Written as a negated conjunction, so NaN, which fails every comparison, is refused too.
        if (!(number >= min && number <= max)) {
            Fail(where, QStringLiteral("\"%1\" is %2; it must be between %3 and %4")
                            .arg(key, NumberText(number), NumberText(min), NumberText(max)));
        }
    }

    // A text or a list the file may hold only so much of: "\"items\" holds
    // 1001 items; at most 1000 are allowed".
    void AtMost(qsizetype size, qsizetype limit, const Where& where, const QString& subject,
                const QString& unit) const {
        if (size > limit) {
            Fail(where, QStringLiteral("%1 holds %2 %3; at most %4 are allowed")
                            .arg(subject)
                            .arg(size)
                            .arg(unit)
                            .arg(limit));
        }
    }

    // Every string read here, names and keywords alike, is capped at 100 characters; text item
    // contents are read and capped separately.
    QString String(const QJsonObject& object, const QString& key, const Where& where,
                   const QString& fallback) const {
        const QJsonValue value = object.value(key);
        if (value.isUndefined()) {
            return fallback;
        }
        if (!value.isString()) {
            Fail(where, QStringLiteral("\"%1\" must be a text in double quotes").arg(key));
        }
        const QString text = value.toString();
        AtMost(text.size(), kMaxNameLength, where, QStringLiteral("\"%1\"").arg(key),
               QStringLiteral("characters"));
        return text;
    }

    // A missing key reads as false; any non-boolean, even 0 or 1, fails.
    bool Bool(const QJsonObject& object, const QString& key, const Where& where) const {
        const QJsonValue value = object.value(key);
        if (value.isUndefined()) {
            return false;
        }
        if (!value.isBool()) {
            Fail(where, QStringLiteral("\"%1\" must be true or false").arg(key));
        }
        return value.toBool();
    }

    // Any key not listed fails, so a misspelt key is reported rather than ignored.
    void OnlyKeys(const QJsonObject& object, const QStringList& keys, const Where& where) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!keys.contains(it.key())) {
                Fail(where, QStringLiteral("unknown key \"%1\"").arg(Shown(it.key())));
            }
        }
    }

    // Each absent key takes its default, e.g. {} gives Liberation Sans at 9 points, neither bold
    // nor italic.
    QFont FontOf(const QJsonObject& object, const Where& where) const {
        OnlyKeys(object,
                 {QStringLiteral("family"), QStringLiteral("size"), QStringLiteral("bold"),
                  QStringLiteral("italic")},
                 where);
        QFont font(
            String(object, QStringLiteral("family"), where, QString::fromLatin1(kDefaultFamily)));
        const double size = Number(object, QStringLiteral("size"), where, kDefaultFontSize,
                                   kMinFontSize, kMaxFontSize);
        // The size is in points and must lie between 1 and 200.
        font.setPointSizeF(size);
        font.setBold(Bool(object, QStringLiteral("bold"), where));
        font.setItalic(Bool(object, QStringLiteral("italic"), where));
        // Text is placed in points, so it must not snap to the screen's pixels.
        font.setHintingPreference(QFont::PreferNoHinting);
        // Only outline fonts are used, so the glyphs scale to any resolution.
        font.setStyleStrategy(QFont::ForceOutline);
        return font;
    }

    // The named fonts from the file's "fonts", filled by Parse before any report is read.
    std::map<QString, QFont> fonts;

    // A missing font takes the named font "normal" if the file has one, else the defaults. A
    // string names a font under "fonts", and an object gives the item a font of its own.
    QFont ItemFont(const QJsonObject& item, const Where& where) const {
        const QJsonValue value = item.value(QStringLiteral("font"));
        if (value.isUndefined()) {
            const auto it = fonts.find(QStringLiteral("normal"));
            return it != fonts.end() ? it->second : FontOf(QJsonObject{}, where);
        }
        if (value.isString()) {
            const auto it = fonts.find(value.toString());
            if (it == fonts.end()) {
                Fail(where, QStringLiteral("no font named \"%1\" under \"fonts\"")
                                .arg(Shown(value.toString())));
            }
            return it->second;
        }
        return FontOf(Object(value, where / QStringLiteral("font")),
                      where / QStringLiteral("font"));
    }

private:
    QString path_;
};

// The band a text belongs to decides which placeholders ParseTemplate allows.
enum class BandKind { Header, Detail, Footer, Summary };

// Splits a text into literal parts and values in braces: "{{" and "}}" stand for single braces,
// and {word} or {word: argument} is one value. For example, "Page {page} of {pages}" gives Literal
// "Page ", Page, Literal " of ", Pages. needsRow is set when a value needs the current row's data.
std::vector<TextPart> ParseTemplate(const Reader& reader, const QString& text, BandKind band,
                                    const Where& where, bool& needsRow) {
    std::vector<TextPart> parts;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty()) {
            parts.push_back({TextPart::Kind::Literal, literal});
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A lone "}" is kept as a literal too; only a doubled one is collapsed.
        if (c == QLatin1Char('}')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                ++i;
            }
            literal += c;
            continue;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        // The token ends at the first "}", so a value cannot hold a closing brace.
        const qsizetype close = text.indexOf(QLatin1Char('}'), i);
        if (close < 0) {
            reader.Fail(where, QStringLiteral("\"{\" without \"}\" in \"%1\"").arg(text));
        }
        // The token is everything between the braces, e.g. "field: ZIP" for {field: ZIP}.
        const QString token = text.mid(i + 1, close - i - 1);
        i = close;
        const qsizetype colon = token.indexOf(QLatin1Char(':'));
        const QString word = colon < 0 ? token : token.left(colon);
        // The argument is trimmed, so {field: ZIP} gives ZIP; the word is trimmed at the lookup.
        const QString argument = colon < 0 ? QString() : token.mid(colon + 1).trimmed();
        static const std::map<QString, std::pair<TextPart::Kind, bool>> kWords = {
            // word: kind, takes an argument
            {QStringLiteral("field"), {TextPart::Kind::Field, true}},
            {QStringLiteral("number"), {TextPart::Kind::Number, true}},
            {QStringLiteral("param"), {TextPart::Kind::Parameter, true}},
            {QStringLiteral("page"), {TextPart::Kind::Page, false}},
            {QStringLiteral("pages"), {TextPart::Kind::Pages, false}},
            {QStringLiteral("count"), {TextPart::Kind::Count, false}},
            {QStringLiteral("sum"), {TextPart::Kind::Sum, true}},
            {QStringLiteral("pageCount"), {TextPart::Kind::PageCount, false}},
            {QStringLiteral("pageSum"), {TextPart::Kind::PageSum, true}},
            {QStringLiteral("line"), {TextPart::Kind::Line, false}},
            {QStringLiteral("row"), {TextPart::Kind::Row, false}},
        };
        const auto found = kWords.find(word.trimmed());
        // A word that takes an argument needs a colon and a non-empty argument, and one that takes
        // none must have no colon: {page:}, {field} and {field: } all fail.
        if (found == kWords.end() || found->second.second != (colon >= 0) ||
            (found->second.second && argument.isEmpty())) {
            reader.Fail(where, QStringLiteral("unknown value {%1}").arg(Shown(token)));
        }
        const TextPart::Kind kind = found->second.first;
        // Field, Number, Row and Line change from row to row, so only the detail band may show
        // them; PageCount and PageSum are per page and refused there.
        const bool rowValue = kind == TextPart::Kind::Field || kind == TextPart::Kind::Number ||
                              kind == TextPart::Kind::Row || kind == TextPart::Kind::Line;
        if (rowValue && band != BandKind::Detail) {
            reader.Fail(where, QStringLiteral("{%1} is only known in the detail band").arg(token));
        }
        if ((kind == TextPart::Kind::PageCount || kind == TextPart::Kind::PageSum) &&
            band == BandKind::Detail) {
            reader.Fail(where, QStringLiteral("{%1} is not known in the detail band").arg(token));
        }
        // Line counts as a row value for the band check but does not set needsRow.
        if (kind == TextPart::Kind::Field || kind == TextPart::Kind::Number ||
            kind == TextPart::Kind::Row) {
            needsRow = true;
        }
        // The pending literal goes out before the value, so parts stay in text order.
        flush();
        parts.push_back({kind, argument});
    }
    flush();
    return parts;
}

// Only the three exact lower-case words are accepted.
Qt::Alignment AlignmentOf(const Reader& reader, const QString& text, const Where& where) {
    if (text == QLatin1String("left")) {
        return Qt::AlignLeft;
    }
    if (text == QLatin1String("right")) {
        return Qt::AlignRight;
    }
    if (text == QLatin1String("center")) {
        return Qt::AlignHCenter;
    }
    reader.Fail(where, QStringLiteral("\"align\" must be \"left\", \"right\" or \"center\""));
}

// Entries must be numbers and may be negative, down to -2000, unlike item positions.
std::vector<double> NumberArray(const Reader& reader, const QJsonValue& value, int size,
                                const Where& where, const QString& key) {
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != size) {
        reader.Fail(where,
                    QStringLiteral("\"%1\" must be a list of %2 numbers").arg(key).arg(size));
    }
    std::vector<double> numbers;
    for (const QJsonValue& entry : array) {
        if (!entry.isDouble()) {
            reader.Fail(where,
                        QStringLiteral("\"%1\" must be a list of %2 numbers").arg(key).arg(size));
        }
        reader.InRange(entry.toDouble(), key, where, -kMaxLength, kMaxLength);
        numbers.push_back(entry.toDouble());
    }
    return numbers;
}

// The most characters a band can show: its texts, each value filled in at
// the longest a log field holds.
double ShownCharacters(const Band& band) {
    // For example, a text "Zip: {field: ZIP}" counts 5 + 254 = 259.
    double characters = 0;
    for (const TextItem& item : band.texts) {
        for (const TextPart& part : item.parts) {
            characters += part.kind == TextPart::Kind::Literal
                              ? static_cast<double>(part.text.size())
                              : static_cast<double>(kLongestValue);
        }
    }
    return characters;
}

// Reads one band. A missing band is empty with height 0, except detail, which must be present. The
// detail band also sets the definition's linesPerPage and strikeUnusedLines.
Band ReadBand(const Reader& reader, const QJsonObject& report, const QString& key, BandKind kind,
              const Where& reportWhere, ReportDefinition& definition) {
    Band band;
    const QJsonValue value = report.value(key);
    if (value.isUndefined()) {
        if (kind == BandKind::Detail) {
            reader.Fail(reportWhere, QStringLiteral("the band \"detail\" is missing"));
        }
        return band;
    }
    const Where where = reportWhere / key;
    const QJsonObject object = reader.Object(value, where);
    // Only the detail band knows linesPerPage and strikeUnusedLines; in another band they are
    // unknown keys.
    QStringList keys{QStringLiteral("height"), QStringLiteral("items")};
    if (kind == BandKind::Detail) {
        keys << QStringLiteral("linesPerPage") << QStringLiteral("strikeUnusedLines");
    }
    reader.OnlyKeys(object, keys, where);
    // A detail line has a height of its own, so that a page holds a bounded
    // number of them.
    band.height = reader.Number(object, QStringLiteral("height"), where, std::nullopt,
                                kind == BandKind::Detail ? kMinDetailHeight : 0);
    if (kind == BandKind::Detail) {
        const double lines =
            reader.Number(object, QStringLiteral("linesPerPage"), where, 0.0, 0, kMaxLinesPerPage);
        // For example, 25.5 is refused and 25 passes.
        if (lines != static_cast<int>(lines)) {
            reader.Fail(where, QStringLiteral("\"linesPerPage\" must be a whole number"));
        }
        definition.linesPerPage = static_cast<int>(lines);
        definition.strikeUnusedLines =
            reader.Bool(object, QStringLiteral("strikeUnusedLines"), where);
        // The flag is refused unless linesPerPage is above 0.
        if (definition.strikeUnusedLines && definition.linesPerPage == 0) {
            reader.Fail(where, QStringLiteral("\"strikeUnusedLines\" needs \"linesPerPage\""));
        }
    }
    const QJsonValue items = object.value(QStringLiteral("items"));
    // A band may leave out items and is then empty but keeps its height.
    if (!items.isUndefined() && !items.isArray()) {
        reader.Fail(where, QStringLiteral("\"items\" must be a list [ ]"));
    }
    const QJsonArray list = items.toArray();
    reader.AtMost(list.size(), kMaxItems, where, QStringLiteral("\"items\""),
                  QStringLiteral("items"));
    int number = 0;
    for (const QJsonValue& entry : list) {
        const Where itemWhere = where / QStringLiteral("item %1").arg(++number);
        const QJsonObject item = reader.Object(entry, itemWhere);
        // The item's kind follows its key: "text" first, then "line", then "box". An item holding
        // two of them fails in OnlyKeys.
        if (item.contains(QStringLiteral("text"))) {
            reader.OnlyKeys(item,
                            {QStringLiteral("text"), QStringLiteral("x"), QStringLiteral("y"),
                             QStringLiteral("width"), QStringLiteral("height"),
                             QStringLiteral("align"), QStringLiteral("font")},
                            itemWhere);
            TextItem text;
            const QJsonValue content = item.value(QStringLiteral("text"));
            if (!content.isString()) {
                reader.Fail(itemWhere, QStringLiteral("\"text\" must be a text in double quotes"));
            }
            reader.AtMost(content.toString().size(), kMaxTextLength, itemWhere,
                          QStringLiteral("\"text\""), QStringLiteral("characters"));
            // ParseTemplate gets the band kind, so a row value in a header fails here with the
            // item's place.
            text.parts = ParseTemplate(reader, content.toString(), kind, itemWhere, text.needsRow);
            text.font = reader.ItemFont(item, itemWhere);
            text.align = AlignmentOf(
                reader,
                reader.String(item, QStringLiteral("align"), itemWhere, QStringLiteral("left")),
                itemWhere);
            // Width 0, the default, is allowed only for left-aligned text; right and centred text
            // need a width to align in.
            const double width = reader.Number(item, QStringLiteral("width"), itemWhere, 0.0);
            if (width == 0 && text.align != Qt::AlignLeft) {
                reader.Fail(itemWhere,
                            QStringLiteral("\"align\" other than \"left\" needs a \"width\""));
            }
            // The default height is 1.25 times the font's point size, e.g. 11.25 points for a
            // 9-point font.
            const double height = reader.Number(item, QStringLiteral("height"), itemWhere,
                                                text.font.pointSizeF() * kLineHeightFactor);
            // Every text item must give x and y, which have no default; each ranges from 0 to 2000
            // points.
            text.box = QRectF(reader.Number(item, QStringLiteral("x"), itemWhere),
                              reader.Number(item, QStringLiteral("y"), itemWhere), width, height);
            band.texts.push_back(std::move(text));
        } else if (item.contains(QStringLiteral("line")) || item.contains(QStringLiteral("box"))) {
            const bool line = item.contains(QStringLiteral("line"));
            const QString shapeKey = line ? QStringLiteral("line") : QStringLiteral("box");
            reader.OnlyKeys(item, {shapeKey, QStringLiteral("pen")}, itemWhere);
            const auto n = NumberArray(reader, item.value(shapeKey), 4, itemWhere, shapeKey);
            ShapeItem shape;
            shape.kind = line ? ShapeItem::Kind::Line : ShapeItem::Kind::Box;
            shape.from = QPointF(n[0], n[1]);
            // A box's list is x, y, width and height, stored as two corners: [10, 20, 100, 50]
            // gives (10, 20) and (110, 70). A line's list is its two ends.
            shape.to = line ? QPointF(n[2], n[3]) : QPointF(n[0] + n[2], n[1] + n[3]);
            // The pen defaults to 0.5 point, and 0 is allowed.
            shape.pen = reader.Number(item, QStringLiteral("pen"), itemWhere, 0.5, 0, kMaxPen);
            band.shapes.push_back(shape);
        } else {
            reader.Fail(itemWhere, QStringLiteral("an item needs \"text\", \"line\" or \"box\""));
        }
    }
    return band;
}

QPageSize PageSizeOf(const Reader& reader, const QString& name, const Where& where) {
    static const std::map<QString, QPageSize::PageSizeId> kSizes = {
        {QStringLiteral("Letter"), QPageSize::Letter},
        {QStringLiteral("Legal"), QPageSize::Legal},
        {QStringLiteral("A4"), QPageSize::A4},
    };
    const auto found = kSizes.find(name);
    if (found == kSizes.end()) {
        reader.Fail(where, QStringLiteral("\"size\" must be \"Letter\", \"Legal\" or \"A4\""));
    }
    return QPageSize(found->second);
}

ReportDefinition ReadReport(const Reader& reader, const QString& name, const QJsonValue& value) {
    const Where where(QStringLiteral("report \"%1\"").arg(name));
    const QJsonObject report = reader.Object(value, where);
    reader.OnlyKeys(report,
                    {QStringLiteral("page"), QStringLiteral("pageHeader"), QStringLiteral("detail"),
                     QStringLiteral("pageFooter"), QStringLiteral("summary")},
                    where);
    ReportDefinition definition;
    definition.name = name;
    const Where pageWhere = where / QStringLiteral("page");
    // "page" and its "margins" must be present, as Object fails on a missing value, and each of
    // the four margins must be given.
    const QJsonObject page = reader.Object(report.value(QStringLiteral("page")), pageWhere);
    reader.OnlyKeys(
        page, {QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("margins")},
        pageWhere);
    definition.pageSize = PageSizeOf(
        reader, reader.String(page, QStringLiteral("size"), pageWhere, QStringLiteral("Letter")),
        pageWhere);
    // Orientation defaults to portrait; only the two words pass.
    const QString orientation =
        reader.String(page, QStringLiteral("orientation"), pageWhere, QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape")) {
        reader.Fail(pageWhere,
                    QStringLiteral("\"orientation\" must be \"portrait\" or \"landscape\""));
    }
    definition.orientation =
        orientation == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait;
    const Where marginWhere = pageWhere / QStringLiteral("margins");
    const QJsonObject margins = reader.Object(page.value(QStringLiteral("margins")), marginWhere);
    reader.OnlyKeys(margins,
                    {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"),
                     QStringLiteral("bottom")},
                    marginWhere);
    definition.margins = QMarginsF(reader.Number(margins, QStringLiteral("left"), marginWhere),
                                   reader.Number(margins, QStringLiteral("top"), marginWhere),
                                   reader.Number(margins, QStringLiteral("right"), marginWhere),
                                   reader.Number(margins, QStringLiteral("bottom"), marginWhere));
    // d names the definition, which ReadBand also writes the detail's settings into.
    ReportDefinition& d = definition;
    d.pageHeader =
        ReadBand(reader, report, QStringLiteral("pageHeader"), BandKind::Header, where, d);
    d.detail = ReadBand(reader, report, QStringLiteral("detail"), BandKind::Detail, where, d);
    d.pageFooter =
        ReadBand(reader, report, QStringLiteral("pageFooter"), BandKind::Footer, where, d);
    d.summary = ReadBand(reader, report, QStringLiteral("summary"), BandKind::Summary, where, d);

    // Every page must hold its header, its footer and at least one row; the
    // summary must fit on a page of its own.
    const QSizeF paper = d.PagePoints();
    // For example, Letter portrait is 792 points high; margins of 36 and 36, a 72-point header and
    // a 36-point footer leave a body of 612.
    const double body = paper.height() - d.margins.top() - d.margins.bottom() -
                        d.pageHeader.height - d.pageFooter.height;
    // The margins are checked across the page too: left plus right must leave some width.
    if (d.margins.left() + d.margins.right() >= paper.width()) {
        reader.Fail(marginWhere, QStringLiteral("the margins leave no room on the page"));
    }
    // Without linesPerPage one detail line must fit; with it, all of them must, so 50 lines of 12
    // points need 600 points of body.
    const int lines = d.linesPerPage > 0 ? d.linesPerPage : 1;
    if (body < d.detail.height * lines) {
        reader.Fail(where, QStringLiteral("the page has no room for %1 detail line(s) between its "
                                          "header and footer")
                               .arg(lines));
    }
    if (body < d.summary.height) {
        reader.Fail(where,
                    QStringLiteral("the summary does not fit between the page header and footer"));
    }
    // What one page can show, so that no page takes the processor for long.
    const double perPage = d.linesPerPage > 0 ? d.linesPerPage : std::floor(body / d.detail.height);
    const double shown = ShownCharacters(d.pageHeader) + ShownCharacters(d.pageFooter) +
                         ShownCharacters(d.summary) + ShownCharacters(d.detail) * perPage;
    // For example, a detail band counting 500 characters at 51 rows a page shows 25500, within the
    // 250000 allowed.
    if (shown > kMaxPageCharacters) {
        reader.Fail(where, QStringLiteral("a page can show up to %1 characters; at most %2 are "
                                          "allowed")
                               .arg(NumberText(shown))
                               .arg(kMaxPageCharacters));
    }
    return definition;
}

QString TooLong(qint64 size) {
    return QStringLiteral("the file holds %1 bytes; at most %2 are allowed")
        .arg(size)
        .arg(kMaxFileSize);
}

} // namespace

QSizeF ReportDefinition::PagePoints() const {
    // Landscape swaps width and height: Letter's 612 × 792 points become 792 × 612.
    const QSizeF size = pageSize.size(QPageSize::Point);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

namespace {
// Appends each argument of the given kind once, in the order the items list them.
void CollectFields(const Band& band, TextPart::Kind kind, QStringList& into) {
    for (const TextItem& item : band.texts) {
        for (const TextPart& part : item.parts) {
            if (part.kind == kind && !into.contains(part.text)) {
                into.append(part.text);
            }
        }
    }
}
} // namespace

// The fields read for each row: the detail's fields and numbers, then any summed field not listed
// yet, each once.
QStringList ReportDefinition::Fields() const {
    QStringList fields;
    CollectFields(detail, TextPart::Kind::Field, fields);
    CollectFields(detail, TextPart::Kind::Number, fields);
    for (const QString& field : SummedFields()) {
        if (!fields.contains(field)) {
            fields.append(field);
        }
    }
    return fields;
}

// The Sum and PageSum arguments from all four bands, each once.
QStringList ReportDefinition::SummedFields() const {
    QStringList fields;
    for (const Band* band : {&pageHeader, &detail, &pageFooter, &summary}) {
        CollectFields(*band, TextPart::Kind::Sum, fields);
        CollectFields(*band, TextPart::Kind::PageSum, fields);
    }
    return fields;
}

ReportProject ReportProject::Load(const QString& path) {
    QFile file(path);
    // A missing file gets its own message, apart from the cannot-be-read message below.
    if (!QFileInfo::exists(path)) {
        throw ReportDefinitionError(MissingProjectMessage(path));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ReportDefinitionError(
            QStringLiteral("The report definition file \"%1\" cannot be read:\r%2.")
                .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    const qint64 size = file.size();
    // The size is checked before reading, so an oversized file is refused without being read.
    if (size > kMaxFileSize) {
        Reader(path).Fail(TooLong(size));
    }
    // Read no more than can be used: a file that grows meanwhile (or a device
    // without end) is refused after one byte too many.
    const QByteArray content = file.read(kMaxFileSize + 1);
    if (content.size() > kMaxFileSize) {
        Reader(path).Fail(QStringLiteral("the file holds more than %1 bytes, the most allowed")
                              .arg(kMaxFileSize));
    }
    return Parse(content, path);
}

// The size is checked here too, as content may come from other than Load.
ReportProject ReportProject::Parse(const QByteArray& content, const QString& path) {
    Reader reader(path);
    if (content.size() > kMaxFileSize) {
        reader.Fail(TooLong(content.size()));
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        // The reader gives a character offset; people count lines and columns.
        int line = 1;
        int column = 1;
        // The offset is clamped to the content in case it points past the end.
        const qsizetype end = std::min<qsizetype>(error.offset, content.size());
        for (qsizetype i = 0; i < end; ++i) {
            if (content[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(content[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        reader.Fail(QStringLiteral("%1 at line %2, column %3")
                        .arg(error.errorString())
                        .arg(line)
                        .arg(column));
    }
    // A root that is not an object is passed as an undefined value, so Object reports it with "the
    // file" as the place.
    const QJsonObject root =
        reader.Object(document.isObject() ? QJsonValue(document.object()) : QJsonValue(),
                      Where(QStringLiteral("the file")));
    reader.OnlyKeys(root,
                    {QStringLiteral("format"), QStringLiteral("fonts"), QStringLiteral("reports")},
                    Where(QStringLiteral("the file")));
    // The format marker must match exactly; a missing marker fails the same way.
    if (root.value(QStringLiteral("format")) != QJsonValue(QStringLiteral("Vell3 reports 1"))) {
        reader.Fail(QStringLiteral("\"format\" must be \"Vell3 reports 1\""));
    }
    const QJsonValue fonts = root.value(QStringLiteral("fonts"));
    if (!fonts.isUndefined()) {
        const Where fontsWhere(QStringLiteral("fonts"));
        const QJsonObject map = reader.Object(fonts, fontsWhere);
        reader.AtMost(map.size(), kMaxFonts, fontsWhere, QStringLiteral("\"fonts\""),
                      QStringLiteral("fonts"));
        for (auto it = map.begin(); it != map.end(); ++it) {
            reader.AtMost(it.key().size(), kMaxNameLength, fontsWhere,
                          QStringLiteral("the font name \"%1\"").arg(Shown(it.key())),
                          QStringLiteral("characters"));
            const Where where(QStringLiteral("font \"%1\"").arg(it.key()));
            // Each named font is kept in the Reader, where the items of every report read later
            // can find it.
            reader.fonts[it.key()] = reader.FontOf(reader.Object(it.value(), where), where);
        }
    }
    const Where reportsWhere(QStringLiteral("reports"));
    // "reports" must be present; an empty object passes and gives an empty project.
    const QJsonObject reports = reader.Object(root.value(QStringLiteral("reports")), reportsWhere);
    reader.AtMost(reports.size(), kMaxReports, reportsWhere, QStringLiteral("\"reports\""),
                  QStringLiteral("reports"));
    ReportProject project;
    project.path_ = path;
    for (auto it = reports.begin(); it != reports.end(); ++it) {
        reader.AtMost(it.key().size(), kMaxNameLength, reportsWhere,
                      QStringLiteral("the report name \"%1\"").arg(Shown(it.key())),
                      QStringLiteral("characters"));
        // The first report that fails ends the whole parse, and no partial project is returned.
        project.reports_.emplace(it.key(), ReadReport(reader, it.key(), it.value()));
    }
    return project;
}

// Returns nullptr when the file has no report of that name.
const ReportDefinition* ReportProject::Find(const QString& name) const {
    const auto found = reports_.find(name);
    return found == reports_.end() ? nullptr : &found->second;
}

// Names come in the map's sorted order.
QStringList ReportProject::Names() const {
    QStringList names;
    for (const auto& [name, report] : reports_) {
        names.append(name);
    }
    return names;
}

// The \r splits the heading from the quoted path, as in the other messages.
QString MissingProjectMessage(const QString& path) {
    return QStringLiteral("The following reporting project does not exist:\r\"%1\"")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace vell3::report
