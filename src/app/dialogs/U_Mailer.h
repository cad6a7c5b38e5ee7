#pragma once

#include "AppSettings.h"
#include "ImpbFields.h"

#include <QDialog>

#include <initializer_list>

class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vell3 {

class Prompts;

// Every position must be filled with a digit; the dashes belong to the text.
inline constexpr const char* kCustIdMask = "99-999-9999;_";
inline constexpr const char* kSerialMask = "99999999;_";
inline constexpr const char* kMailerNumMask = "99999999999999999999;_";
inline constexpr int kCustIdLength = 11;
inline constexpr int kSerialLength = 8;

inline constexpr const char* kCustIdHint = "Click on \"Help\" for information on the Customer ID";
inline constexpr const char* kSerialHint =
    "Click on \"Help\" for information on the Identifier Serial Number";

// The customer ID and identifier serial fields of the barcode dialogs, each
// beside its hinted label in the first two rows of `grid`, filled from the
// settings.
struct BarCodeNumberEdits {
    QLineEdit* custId = nullptr;
    QLineEdit* serial = nullptr;
};
BarCodeNumberEdits AddBarCodeNumberRows(QWidget* parent, QGridLayout* grid,
                                        const AppSettings& settings);

// A masked field with every position required.
QLineEdit* MakeMaskedEdit(QWidget* parent, const QString& name, const char* mask, int maxLength);

// True when every field given has all its positions filled; else shows the
// masked field's message, puts the focus into the first incomplete field and
// returns false.
bool MaskedFieldsComplete(Prompts& prompts, QWidget* parent,
                          std::initializer_list<QLineEdit*> edits);

// The hidden help panel `panelBarCode` on the customer ID and the identifier
// serial. With `linkPrompts` the web address opens through them when clicked;
// without, it only looks like a link.
QFrame* MakeBarCodeHelpPanel(QWidget* dialog, Prompts* linkPrompts);

// The hidden help panel `panelImpb` on IMpb numbers: with `labelFields` on the
// fields of the office's own labels (Mailer ID, service type code, serial),
// else on the number of a pre-printed form.
QFrame* MakeImpbHelpPanel(QWidget* dialog, bool labelFields);

// The Mailer Number dialog. It shows which standard numbers the labels
// (legacy or IMpb) and the fields of that standard in the mode in force:
// barcode mode the customer ID and identifier serial, or the Mailer ID,
// service type code and IMpb serial; pre-printed mode the 20-digit mailer
// number, or the 22-digit number of an IMpb form, and the count direction.
// Writes into the settings only on OK.
class TF_Mailer : public QDialog {
    Q_OBJECT
public:
    // `showDontShow`: opened by a print, so "Do not show this screen again" shows.
    TF_Mailer(AppSettings& settings, Prompts& prompts, bool showDontShow,
              QWidget* parent = nullptr);

    // The standard can be switched only when the caller can number from
    // either: `other` holds the settings stepped as the other standard steps
    // them, so its fields show that standard's next number. Without this
    // call the standard in force shows, but cannot be changed.
    void AllowStandardSwitch(const AppSettings& other);
    // Shows the fields of a standard as if the user had chosen it.
    void SelectStandard(bool impb);

    void accept() override;

private:
    void ShowHelp();
    void ShowStandard();
    void PlaceHelp();
    void SetTabOrder();
    void FillStandardFields(const AppSettings& values, bool impb);
    bool ImpbChosen() const;
    bool AcceptImpb();
    QFrame* MakeMailerNumPanel();

    AppSettings& settings_;
    Prompts& prompts_;
    bool barcodeMode_;
    bool showDontShow_;
    int baseHeight_ = 0;
    bool helpShown_ = false;
    // The IMpb serial field started empty: no IMpb label was printed yet.
    bool impbSerialStartedEmpty_ = false;

    QGroupBox* rgLabelFormat_ = nullptr;
    QRadioButton* rbLegacy_ = nullptr;
    QRadioButton* rbImpb_ = nullptr;
    QGroupBox* gbPrintBarcode_ = nullptr;
    QLineEdit* editCustID_ = nullptr;
    QLineEdit* editSerialNum_ = nullptr;
    QGroupBox* gbImpbBarcode_ = nullptr;
    ImpbNumberEdits impbEdits_;
    QGroupBox* gbNoBarCode_ = nullptr;
    QWidget* lblMailerNum_ = nullptr;
    QLineEdit* editMailerNum_ = nullptr;
    QWidget* lblFormNum_ = nullptr;
    QLineEdit* editFormNum_ = nullptr;
    QGroupBox* rgCountType_ = nullptr;
    QRadioButton* rbIncrement_ = nullptr;
    QRadioButton* rbDecrement_ = nullptr;
    QCheckBox* cbDontShow_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnHelp_ = nullptr;
    QFrame* panelBarCode_ = nullptr;
    QFrame* panelMailerNum_ = nullptr;
    QFrame* panelImpb_ = nullptr;
};

} // namespace vell3
