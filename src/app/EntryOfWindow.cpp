/*
 * Copies what the main window shows into the plain strings the mailing engine prints from: the
 * recipient lines, city, state, zip, RE and comment texts, the restricted tick, the fee texts
 * exactly as displayed, and the five sender label lines. No text is trimmed or parsed here; each
 * QString is only converted with toStdString.
 */
#include "EntryOfWindow.h"

#include "U_Main.h"

namespace vell3 {

mailing::MailerEntry EntryOfWindow(const TF_Main& window) {
    mailing::MailerEntry entry;
    for (const QString& line : window.RecipientNameLines()) {
        entry.recipientLines.push_back(line.toStdString());
    }
    entry.city = window.RecipientCity().toStdString();
    entry.state = window.RecipientState().toStdString();
    entry.zip = window.RecipientZipText().toStdString();
    entry.re = window.ReText().toStdString();
    entry.comment = window.CommentText().toStdString();
    entry.restricted = window.RestrictedTicked();
    const FeeFieldTexts fees = window.FeeTexts();
    entry.postage = fees.postage.toStdString();
    entry.certFee = fees.certified.toStdString();
    entry.returnFee = fees.returnReceipt.toStdString();
    entry.restrictedFee = fees.restricted.toStdString();
    entry.total = fees.total.toStdString();
    return entry;
}

std::array<std::string, 5> SenderLinesOfWindow(const TF_Main& window) {
    std::array<std::string, 5> lines;
    const std::array<QString, 5> shown = window.SenderLabelTexts();
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i] = shown[i].toStdString();
    }
    return lines;
}

} // namespace vell3
