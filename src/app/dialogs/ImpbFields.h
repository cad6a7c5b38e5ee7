#pragma once

#include "AppSettings.h"

#include <QString>

#include <optional>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace vell3 {

// The texts of the two label-number standards as the windows show them.
inline constexpr const char* kLegacyCaption = "&Legacy (20 digits)";
inline constexpr const char* kImpbCaption = "&IMpb (22 digits)";

// The fields an office's own IMpb labels are built from (USPS Publication
// 199): the Mailer ID, the 3-digit service type code and the serial, each
// taking digits only.
struct ImpbNumberEdits {
    QLineEdit* mailerId = nullptr;
    QLineEdit* serviceType = nullptr;
    QLineEdit* serial = nullptr;
};

// The three rows from `firstRow` on, each field beside its label (with a
// mnemonic), filled from the settings (the serial from `serial`: the dialogs
// show the next serial, not the last one printed).
ImpbNumberEdits AddImpbNumberRows(QWidget* parent, QGridLayout* grid, int firstRow,
                                  const AppSettings& settings, const std::string& serial);

// What is wrong with the IMpb fields, and the field to put the focus into.
struct FieldProblem {
    QString message;
    QLineEdit* field = nullptr;
};

// Nothing when the fields build a label number. An empty serial is taken only
// when `emptySerialAllowed` (no IMpb label was printed yet, so the first label
// takes serial 1, or where the desks sharing the Mailer ID have come to); a
// serial of all zeros is never a label's.
std::optional<FieldProblem> CheckImpbNumberEdits(const ImpbNumberEdits& edits,
                                                 bool emptySerialAllowed);

// Writes the fields into the settings (after CheckImpbNumberEdits found
// nothing wrong).
void StoreImpbNumberEdits(const ImpbNumberEdits& edits, AppSettings& settings);

} // namespace vell3
