// The two standards of label numbers as texts: the grouping of an IMpb
// number, the standard a stored number follows, and how the mailing log keeps
// and shows a number.

#include "LabelNumberText.h"

#include <gtest/gtest.h>

namespace vell3 {
namespace {

TEST(GroupImpbNumber, GroupsFoursFromTheLeft) {
    EXPECT_EQ(GroupImpbNumber("9207190235890900038403"), "9207 1902 3589 0900 0384 03");
    EXPECT_EQ(GroupImpbNumber("71123456789000000423"), "7112 3456 7890 0000 0423");
    EXPECT_EQ(GroupImpbNumber("12345"), "1234 5");
    EXPECT_EQ(GroupImpbNumber(""), "");
}

TEST(KindOfLabelNumber, TellsTheStandardFromTheShape) {
    const struct {
        const char* stored;
        LabelNumberKind kind;
    } cases[] = {
        {"71123456789000000423", LabelNumberKind::Legacy},
        {"7112 3456 7890 0000 0423", LabelNumberKind::Legacy},
        {"7112 3456 7890 0000 0423 ", LabelNumberKind::Legacy}, // padded as in a table
        {"71123456789000000424", LabelNumberKind::Legacy},      // the check digit is not read
        {"9207190235890900038403", LabelNumberKind::Impb},
        {"9207 1902 3589 0900 0384 03", LabelNumberKind::Impb},
        {" 9207190235890900038403  ", LabelNumberKind::Impb},
        {"", LabelNumberKind::Other},
        {"7112345678900000042", LabelNumberKind::Other},         // 19 digits
        {"920719023589090003840", LabelNumberKind::Other},       // 21 digits
        {"92071902358909000384031", LabelNumberKind::Other},     // 23 digits
        {"92071 902 3589 0900 0384 03", LabelNumberKind::Other}, // not the grouping
        {"9207-1902-3589-0900-0384-03", LabelNumberKind::Other},
        {"9207 1902 3589 0900 0384 0X", LabelNumberKind::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfLabelNumber(c.stored), c.kind) << '"' << c.stored << '"';
    }
}

TEST(MailerNumberToLog, KeepsAnImpbNumberAsItsDigitsAndALegacyOneAsPrinted) {
    const struct {
        const char* printed;
        const char* logged;
    } cases[] = {
        {"9207 1902 3589 0900 0384 03", "9207190235890900038403"},
        {"9207190235890900038403", "9207190235890900038403"},
        {"9589 0710 5270 0123 4567 81", "9589071052700123456781"},
        // The legacy number stays exactly as the log has always kept it.
        {"7112 3456 7890 0000 0423", "7112 3456 7890 0000 0423"},
        {"71123456789000000423", "71123456789000000423"},
        {"", ""},
        {"something else", "something else"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MailerNumberToLog(c.printed), c.logged) << c.printed;
        // Whatever is logged fits the log's field of 25 characters.
        EXPECT_LE(MailerNumberToLog(c.printed).size(), 25U) << c.printed;
    }
}

TEST(MailerNumberShown, GroupsAnImpbNumberInFoursAndShowsOtherRowsAsStored) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"9207190235890900038403", "9207 1902 3589 0900 0384 03"},
        {"9207190235890900038403   ", "9207 1902 3589 0900 0384 03"}, // padded by the table
        {"9207 1902 3589 0900 0384 03", "9207 1902 3589 0900 0384 03"},
        {"7112 3456 7890 0000 0423 ", "7112 3456 7890 0000 0423"},
        // A legacy number kept ungrouped by another tool is shown as it is.
        {"71123456789000000423", "71123456789000000423"},
        {"920719023589090003840", "920719023589090003840"}, // 21 digits: not a number of ours
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MailerNumberShown(c.stored), c.shown) << '"' << c.stored << '"';
    }
}

} // namespace
} // namespace vell3
