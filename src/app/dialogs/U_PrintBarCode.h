#pragma once

#include "AppSettings.h"
#include "ImpbFields.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vell3 {

class Prompts;

// "Print Bar Code's": the standard of the label numbers, its fields (the
// customer ID and the starting identifier serial, or the Mailer ID, service
// type code and starting IMpb serial) and the number of blank mailers to
// pre-print. OK writes BarCodeLabelCount and the fields of the standard
// chosen (and the standard, when it changed), or nothing at all while the
// number of labels is no number; Cancel (or Escape) writes nothing.
class TF_PrintBarCode : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinimumLabels = 1;
    static constexpr int kMaximumLabels = 1000;
    static constexpr int kHelpHeight = 383;

    TF_PrintBarCode(AppSettings& settings, Prompts& prompts, QWidget* parent = nullptr);

    // The standard can be switched only when the caller can number from
    // either: `other` holds the settings stepped as the other standard steps
    // them (OtherStandardNext). Without this call the standard in force
    // shows, but cannot be changed.
    void AllowStandardSwitch(const AppSettings& other);

    void accept() override;

    // The number of labels as its field held it at OK, for the run to read
    // (closing the dialog settles the field afterwards).
    const QString& CountText() const { return countText_; }

private:
    void ShowHelp();
    void ShowStandard();
    bool ImpbChosen() const;
    void FillImpbFields(const AppSettings& values);

    AppSettings& settings_;
    Prompts& prompts_;
    QString countText_;
    QRadioButton* rbLegacy_ = nullptr;
    QRadioButton* rbImpb_ = nullptr;
    QWidget* legacyFields_ = nullptr;
    QWidget* impbFields_ = nullptr;
    ImpbNumberEdits impbEdits_;
    bool impbSerialStartedEmpty_ = false;
    QLineEdit* editCustID_ = nullptr;
    QLineEdit* editSerialNum_ = nullptr;
    QSpinBox* editNumLabels_ = nullptr;
    QPushButton* btnHelp_ = nullptr;
    QFrame* panelBarCode_ = nullptr;
    QFrame* panelImpb_ = nullptr;
    bool helpShown_ = false;
};

} // namespace vell3
