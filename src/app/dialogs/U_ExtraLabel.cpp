/*
 * Lets the user choose whether an address goes on the form's extra label, and which of two fixed
 * addresses it is. The constructor reads both choices from AppSettings, and only accept writes
 * them back, so Cancel leaves the settings as they were. The No radio button drives whether the
 * address combo box is enabled, so the address can't be edited while nothing is printed there.
 */
#include "U_ExtraLabel.h"

#include "U_CertPrint.h"
#include "Widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vell3 {

TF_ExtraLabel::TF_ExtraLabel(AppSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    SetUpModalDialog(this, "TF_ExtraLabel", QStringLiteral("Extra Label"));

    auto* explanation = MakeExplanation(
        this,
        QStringLiteral("Use this window to print an Address on the \"Extra Label\" located on the "
                       "upper right corner of the form.  This label is intended for the postage "
                       "label.  If you are printing the Postage on this label, you don't want to "
                       "print an address here."),
        Qt::AlignCenter);

    const RadioPair rgExtraLabel =
        MakeRadioPair(this, "rgExtraLabel", QStringLiteral("Print Address on Extra Label?"),
                      {"rbYes", QStringLiteral("Yes")}, {"rbNo", QStringLiteral("No")});
    rbYes_ = rgExtraLabel.first;
    rbNo_ = rgExtraLabel.second;

    auto* lblAddress = new QLabel(QStringLiteral("Address for Extra Label:"), this);
    cbExtraLabel_ = new QComboBox(this);
    cbExtraLabel_->setObjectName(QStringLiteral("cbExtraLabel"));
    // Editable with NoInsert: the user may type, but typed text never becomes a third item, and
    // accept maps whatever is typed onto one of the two constants.
    cbExtraLabel_->setEditable(true);
    cbExtraLabel_->setInsertPolicy(QComboBox::NoInsert);
    cbExtraLabel_->addItems(
        {QString::fromLatin1(kExtraLabelAddressedTo), QString::fromLatin1(kExtraLabelYourAddress)});
    cbExtraLabel_->setMaxVisibleItems(2);
    // The stored text is shown as it stands, even when it matches neither item.
    cbExtraLabel_->setEditText(QString::fromStdString(settings_.ExtraLabel));

    // Connected before the initial check, so checking No at start disables the box through this
    // lambda.
    connect(rbNo_, &QRadioButton::toggled, cbExtraLabel_,
            [this](bool no) { cbExtraLabel_->setEnabled(!no); });
    // A stored value that is neither item selects the default, "Yes".
    (settings_.PrintExtraLabel == "No" ? rbNo_ : rbYes_)->setChecked(true);
    // Still needed: when Yes is checked at start, No never changes state, so no toggled signal
    // runs the lambda.
    cbExtraLabel_->setEnabled(!rbNo_->isChecked());

    auto* buttons = MakeOkCancelRow(this, ButtonRow::Centred);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(rgExtraLabel.group);
    layout->addWidget(lblAddress);
    layout->addWidget(cbExtraLabel_);
    layout->addLayout(buttons);
    SetTabOrderOf({rbYes_, rbNo_, cbExtraLabel_, findChild<QPushButton*>(QStringLiteral("btnOK")),
                   findChild<QPushButton*>(QStringLiteral("btnCancel"))});
    setFixedSize(360, 240);
}

void TF_ExtraLabel::accept() {
    // Anything but No stores kExtraLabelYes, which matches the constructor's test, since that test
    // treats every value other than "No" as yes.
    settings_.PrintExtraLabel = rbNo_->isChecked() ? "No" : kExtraLabelYes;
    // A typed text that names neither address means the first.
    const std::string text = cbExtraLabel_->currentText().toStdString();
    // For example, a typed "home" or an empty text stores kExtraLabelAddressedTo; only an exact
    // match of kExtraLabelYourAddress keeps that address.
    settings_.ExtraLabel =
        text == kExtraLabelYourAddress ? kExtraLabelYourAddress : kExtraLabelAddressedTo;
    QDialog::accept();
}

} // namespace vell3
