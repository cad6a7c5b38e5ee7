#include "U_PrintBarCode.h"

#include "ImpbFields.h"
#include "IntegerText.h"
#include "Prompts.h"
#include "U_Mailer.h"
#include "Widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace vell3 {

namespace {

constexpr int kWidth = 385;
constexpr int kTypedCharacters = 1;
constexpr int kImpbHelpPanelHeight = 185;

// The number of labels: one typed character at most, while a value the spin
// buttons reach (up to 1000) shows whole. Leaving the field (or Enter) brings
// a number outside the range, or no number, to the nearest bound.
class LabelCountSpin : public QSpinBox {
public:
    explicit LabelCountSpin(QWidget* parent) : QSpinBox(parent) {
        setRange(TF_PrintBarCode::kMinimumLabels, TF_PrintBarCode::kMaximumLabels);
        setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }

    QString TypedText() const { return lineEdit()->text(); }

protected:
    QValidator::State validate(QString& input, int& pos) const override {
        if (input.size() > kTypedCharacters && input != textFromValue(value())) {
            return QValidator::Invalid;
        }
        return QSpinBox::validate(input, pos);
    }
};

} // namespace

TF_PrintBarCode::TF_PrintBarCode(AppSettings& settings, Prompts& prompts, QWidget* parent)
    : QDialog(parent), settings_(settings), prompts_(prompts) {
    SetUpModalDialog(this, "TF_PrintBarCode", QStringLiteral("Print Bar Code's"));

    auto* explanation = MakeExplanation(
        this,
        QStringLiteral("Please enter the starting Identifier Serial Number, and how many labels "
                       "you will be printing Bar Code's on."),
        Qt::AlignLeft | Qt::AlignVCenter);

    // One line, so that the help panel keeps its room in the dialog's height.
    auto* standard = new QWidget(this);
    standard->setObjectName(QStringLiteral("rgLabelFormat"));
    auto* standardRow = new QHBoxLayout(standard);
    standardRow->setContentsMargins(0, 0, 0, 0);
    auto* standardLabel = new QLabel(QStringLiteral("Label Numbers:"), standard);
    rbLegacy_ = new QRadioButton(QString::fromLatin1(kLegacyCaption), standard);
    rbLegacy_->setObjectName(QStringLiteral("rbLegacy"));
    rbImpb_ = new QRadioButton(QString::fromLatin1(kImpbCaption), standard);
    rbImpb_->setObjectName(QStringLiteral("rbImpb"));
    standardRow->addWidget(standardLabel);
    standardRow->addWidget(rbLegacy_);
    standardRow->addWidget(rbImpb_);
    standardRow->addStretch();
    (UsesImpbNumbers(settings_) ? rbImpb_ : rbLegacy_)->setChecked(true);
    // Switching takes a caller that numbers from either standard.
    rbLegacy_->setEnabled(false);
    rbImpb_->setEnabled(false);
    connect(rbImpb_, &QRadioButton::toggled, this, &TF_PrintBarCode::ShowStandard);

    legacyFields_ = new QWidget(this);
    legacyFields_->setObjectName(QStringLiteral("legacyFields"));
    auto* legacyGrid = new QGridLayout(legacyFields_);
    legacyGrid->setContentsMargins(0, 0, 0, 0);
    const BarCodeNumberEdits edits = AddBarCodeNumberRows(legacyFields_, legacyGrid, settings_);
    editCustID_ = edits.custId;
    editSerialNum_ = edits.serial;

    impbFields_ = new QWidget(this);
    impbFields_->setObjectName(QStringLiteral("impbFields"));
    auto* impbGrid = new QGridLayout(impbFields_);
    impbGrid->setContentsMargins(0, 0, 0, 0);
    impbEdits_ = AddImpbNumberRows(impbFields_, impbGrid, 0, settings_, settings_.IMpbSerial);
    FillImpbFields(settings_);

    auto* fields = new QGridLayout;
    auto* spin = new LabelCountSpin(this);
    spin->setObjectName(QStringLiteral("editNumLabels"));
    spin->setValue(kMinimumLabels);
    editNumLabels_ = spin;
    fields->addWidget(
        HintedLabel(this, "lblNumLabels", QStringLiteral("Number of Labels"), kCustIdHint), 0, 0);
    fields->addWidget(editNumLabels_, 0, 1);

    auto* buttons = MakeOkCancelRow(this, ButtonRow::Centred);
    btnHelp_ = new QPushButton(QStringLiteral("Help"), this);
    btnHelp_->setObjectName(QStringLiteral("btnHelp"));
    btnHelp_->setAutoDefault(false);
    buttons->insertWidget(buttons->count() - 1, btnHelp_);
    connect(btnHelp_, &QPushButton::clicked, this, &TF_PrintBarCode::ShowHelp);

    panelBarCode_ = MakeBarCodeHelpPanel(this, nullptr);
    panelImpb_ = MakeImpbHelpPanel(this, true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(standard);
    layout->addWidget(legacyFields_);
    layout->addWidget(impbFields_);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(panelBarCode_, 1);
    layout->addWidget(panelImpb_, 1);

    // Reading order: the standard, the fields from the top, the buttons.
    SetTabOrderOf({rbLegacy_, rbImpb_, editCustID_, editSerialNum_, impbEdits_.mailerId,
                   impbEdits_.serviceType, impbEdits_.serial, editNumLabels_,
                   findChild<QPushButton*>(QStringLiteral("btnOK")),
                   findChild<QPushButton*>(QStringLiteral("btnCancel")), btnHelp_});
    setFixedWidth(kWidth);
    ShowStandard();
    CentreOnScreen(this);
}

void TF_PrintBarCode::AllowStandardSwitch(const AppSettings& other) {
    if (UsesImpbNumbers(settings_)) {
        editCustID_->setText(QString::fromStdString(other.CustID));
        editSerialNum_->setText(QString::fromStdString(other.SerialNum));
    } else {
        FillImpbFields(other);
    }
    rbLegacy_->setEnabled(true);
    rbImpb_->setEnabled(true);
}

void TF_PrintBarCode::FillImpbFields(const AppSettings& values) {
    impbEdits_.mailerId->setText(QString::fromStdString(values.MailerID));
    impbEdits_.serviceType->setText(QString::fromStdString(values.ServiceType));
    impbEdits_.serial->setText(QString::fromStdString(values.IMpbSerial));
    impbSerialStartedEmpty_ = values.IMpbSerial.empty();
}

bool TF_PrintBarCode::ImpbChosen() const {
    return rbImpb_->isChecked();
}

void TF_PrintBarCode::ShowStandard() {
    const bool impb = ImpbChosen();
    legacyFields_->setVisible(!impb);
    impbFields_->setVisible(impb);
    if (helpShown_) {
        panelBarCode_->setVisible(!impb);
        panelImpb_->setVisible(impb);
    }
    // The height follows what shows; the help panel has a height of its own.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    if (helpShown_ && impb) {
        // The IMpb texts take more room than the legacy panel's height leaves.
        panelImpb_->setMinimumHeight(kImpbHelpPanelHeight);
        setFixedHeight(std::max(kHelpHeight, sizeHint().height()));
    } else if (helpShown_) {
        setFixedHeight(kHelpHeight);
    } else {
        adjustSize();
        setFixedHeight(sizeHint().height());
    }
    // The serial is what changes most; an IMpb label without a Mailer ID
    // starts there.
    QLineEdit* first = editSerialNum_;
    if (impb) {
        first = impbEdits_.mailerId->text().isEmpty() ? impbEdits_.mailerId : impbEdits_.serial;
    }
    if (focusWidget() == nullptr || !focusWidget()->isVisibleTo(this)) {
        first->setFocus();
    }
}

void TF_PrintBarCode::ShowHelp() {
    helpShown_ = true;
    btnHelp_->setEnabled(false);
    ShowStandard();
    CentreOnScreen(this);
}

void TF_PrintBarCode::accept() {
    const bool impb = ImpbChosen();
    if (impb) {
        if (const auto problem = CheckImpbNumberEdits(impbEdits_, impbSerialStartedEmpty_)) {
            prompts_.Error(this, problem->message);
            problem->field->setFocus();
            return;
        }
    } else if (!MaskedFieldsComplete(prompts_, this, {editCustID_, editSerialNum_})) {
        return;
    }
    // A lone sign or separator can still stand in the field when OK comes
    // before the field was left: then nothing of the dialog is taken over,
    // and the run refuses the text.
    countText_ = static_cast<const LabelCountSpin*>(editNumLabels_)->TypedText();
    if (const auto count = ParseInteger(countText_.toStdString())) {
        settings_.BarCodeLabelCount = *count;
        if (impb) {
            StoreImpbNumberEdits(impbEdits_, settings_);
        } else {
            settings_.SerialNum = editSerialNum_->text().toStdString();
            settings_.CustID = editCustID_->text().toStdString();
        }
        // Written only when it changes, so a file that never used IMpb
        // numbers keeps its keys.
        if (impb != UsesImpbNumbers(settings_)) {
            settings_.LabelFormat = impb ? kLabelFormatImpb : kLabelFormatLegacy;
        }
    }
    QDialog::accept();
}

} // namespace vell3
