#pragma once

#include <map>
#include <string>
#include <string_view>

#include "AppSettings.h"

namespace vell3 {

// Steps an eight-digit serial by +1 or -1. Counting up runs 99999999, 00000001
// (00000000 is skipped); counting down runs 00000001, 00000000, 99999999.
// A serial that is not a number fails with "'<text>' is not a valid integer value".
std::string StepSerial(std::string_view serial, int step);

// Steps a pre-printed 20-digit mailer number's counter (characters 12-19) by
// +1 or -1 and rebuilds the number with "71" and a fresh check digit.
std::string StepMailerNumber(std::string_view mailerNum, int step);

// The IMpb serial after `last` (IMpbSerial as kept; empty: no label printed
// yet, all zeros of the width the Mailer ID requires), stepped by `step`.
// Throws UserError when the Mailer ID or the serial cannot step (the serials
// used up, or below the first).
std::string StepImpbLabelSerial(const AppSettings& settings, const std::string& last, int step);

// Steps a pre-printed 22-digit IMpb form number by +1 or -1 (the 21 digits
// before the check digit, and a fresh check digit). Throws UserError when it
// is no such number or at the end of its range.
std::string StepImpbMailerNumber(std::string_view mailerNum, int step);

// Steps the stored sequence one mailer forward. Legacy numbers: SerialNum in
// barcode mode, the counter in characters 12-19 of MailerNum in pre-printed
// mode (up or down as Increment says, with a fresh check digit). IMpb
// numbers: IMpbSerial in barcode mode (not while the Mailer ID is unset: the
// serial's width is not known yet), the 22-digit MailerNum in pre-printed
// mode (up or down as Increment says). Nothing changes when it fails.
void AdvanceMailerNumber(AppSettings& settings);

// The mirror image of AdvanceMailerNumber, used after the Mailer Number dialog
// was confirmed so that the stored value is again the last one printed.
void StepBackMailerNumber(AppSettings& settings);

// The values every command that steps the sequence saves first and puts back
// when the user cancels (the three of the legacy numbers, the label standard
// and the four of the IMpb numbers), with what the program had seen of the
// sequence in the settings file then (so that a value put back is not taken
// for the user's choice).
struct SequenceSnapshot {
    std::string SerialNum;
    std::string CustID;
    std::string MailerNum;
    std::string LabelFormat;
    std::string MailerID;
    std::string ServiceType;
    std::string IMpbSerial;
    std::map<std::string, std::string, std::less<>> Seen;

    static SequenceSnapshot Of(const AppSettings& settings);
    void RestoreInto(AppSettings& settings) const;
    // The saved value of a sequence field (SerialNum, MailerNum, IMpbSerial).
    const std::string& Value(std::string AppSettings::*field) const;
};

} // namespace vell3
