#include "LabelStandardSwitch.h"

#include "LabelNumberText.h"
#include "MailerSequence.h"

#include <exception>

namespace vell3 {

AppSettings OtherStandardNext(const AppSettings& settings) {
    AppSettings other = settings;
    other.LabelFormat = UsesImpbNumbers(settings) ? kLabelFormatLegacy : kLabelFormatImpb;
    // A mailer number of the standard in force is none of the other's: its
    // digits read as the other's would make up a number no form carries.
    const LabelNumberKind otherKind =
        UsesImpbNumbers(other) ? LabelNumberKind::Impb : LabelNumberKind::Legacy;
    if (!settings.PrintBarCode && KindOfLabelNumber(settings.MailerNum) != otherKind) {
        return other;
    }
    try {
        AdvanceMailerNumber(other);
    } catch (const std::exception&) {
        other.SerialNum = settings.SerialNum;
        other.MailerNum = settings.MailerNum;
        other.IMpbSerial = settings.IMpbSerial;
    }
    return other;
}

} // namespace vell3
