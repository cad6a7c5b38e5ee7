/*
 * Builds the Mailer Number dialog, along with the helpers it shares: masked edits, a completeness
 * check for them, and the sunken help panels. settings.PrintBarCode, read once at construction,
 * fixes one of two layouts. In bar-code mode there are customer ID and serial fields plus a
 * separate IMpb group. In pre-printed mode there is a mailer-number or form-number field and a
 * count-type choice. The Label Numbers radio pair picks the legacy or the IMpb standard.
 * ShowStandard swaps the visible widgets, and PlaceHelp widens and lengthens the window for the
 * matching help panel once Help was pressed. accept checks the chosen standard's fields, writes
 * them into AppSettings and only then closes.
 */
#include "U_Mailer.h"

#include "Branding.h"
#include "ImpbNumber.h"
#include "LabelNumberText.h"
#include "Prompts.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vell3 {

namespace {

// Window width without help; kHelpWidth replaces it once a help panel is shown.
constexpr int kWidth = 330;
constexpr int kHelpWidth = 385;
// The barcode group holds three rows of IMpb fields (or two of the legacy
// ones); the pre-printed group the number and the count-type radio group.
constexpr int kBarcodeGroupHeight = 124;
constexpr int kPreprintedGroupHeight = 150;
constexpr int kGroupTop = 8;
constexpr int kStandardHeight = 58;
// 8 + 58 + 6 = 72: the mode group starts 6 pixels below the standard group.
constexpr int kModeTop = kGroupTop + kStandardHeight + 6;
constexpr int kButtonsGap = 8;
constexpr int kButtonsHeight = 34;
constexpr int kDontShowGrowth = 32;
constexpr int kBarCodePanelHeight = 152;
constexpr int kMailerNumPanelHeight = 200;
constexpr int kImpbBarCodePanelHeight = 185;
constexpr int kImpbFormPanelHeight = 130;

// Room for a scanned form number: "420", a ZIP+4, a group separator and the
// 22 digits, or the 22 digits in groups.
constexpr int kFormNumMaxLength = 40;
// Used as the tooltip of both the form-number label and its edit.
constexpr const char* kFormNumHint =
    "The number under the bar code of the next form in your printer: 22 digits, blanks "
    "allowed, or scan the form's bar code";

// The message of a masked field left incomplete.
constexpr const char* kInvalidInput = "Invalid input value.  Use escape key to abandon changes";

// Rich text, so the <b> tags and entities such as &amp; in the help strings render; word wrap
// keeps each text inside the panel's width.
QLabel* HelpText(QWidget* parent, const QString& html) {
    auto* label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Sets a fixed pixel size of 10 whatever the base size, keeping the other attributes of the
// dialog's font.
QFont HelpFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(10);
    return font;
}

} // namespace

// Fills grid rows 0 and 1 with the customer ID and the serial, each with its label in column 0 and
// its edit in column 1. Each edit starts with its stored text, and the two edits are returned to
// the caller.
BarCodeNumberEdits AddBarCodeNumberRows(QWidget* parent, QGridLayout* grid,
                                        const AppSettings& settings) {
    const auto row = [grid](int at, QLabel* label, QLineEdit* edit, const std::string& text) {
        edit->setToolTip(QString::fromLatin1(kSerialHint));
        edit->setMinimumWidth(96);
        edit->setText(QString::fromStdString(text));
        grid->addWidget(label, at, 0);
        grid->addWidget(edit, at, 1);
        return edit;
    };
    BarCodeNumberEdits edits;
    QLabel* custIdLabel =
        HintedLabel(parent, "lblCustID", QStringLiteral("Customer ID (DUNS #)"), kCustIdHint);
    edits.custId =
        row(0, custIdLabel,
            MakeMaskedEdit(parent, QStringLiteral("editCustID"), kCustIdMask, kCustIdLength),
            settings.CustID);
    QLabel* serialLabel = HintedLabel(
        parent, "lblSerialNum", QStringLiteral("Enter Identifier Serial Number"), kSerialHint);
    edits.serial =
        row(1, serialLabel,
            MakeMaskedEdit(parent, QStringLiteral("editSerialNum"), kSerialMask, kSerialLength),
            settings.SerialNum);
    return edits;
}

// The caller chooses the mask and the length; the edit has no text until the caller sets it.
QLineEdit* MakeMaskedEdit(QWidget* parent, const QString& name, const char* mask, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setInputMask(QString::fromLatin1(mask));
    edit->setMaxLength(maxLength);
    return edit;
}

// Stops at the first edit whose mask is not satisfied: it reports kInvalidInput, moves the focus
// there and returns false. Null entries are skipped. An empty list returns true.
bool MaskedFieldsComplete(Prompts& prompts, QWidget* parent,
                          std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* edit : edits) {
        if (edit != nullptr && !edit->hasAcceptableInput()) {
            prompts.Error(parent, QString::fromLatin1(kInvalidInput));
            edit->setFocus();
            return false;
        }
    }
    return true;
}

// barcodeMode_ is copied once here; the widgets built below depend on it, so a later change of
// PrintBarCode does not affect this dialog.
TF_Mailer::TF_Mailer(AppSettings& settings, Prompts& prompts, bool showDontShow, QWidget* parent)
    : QDialog(parent), settings_(settings), prompts_(prompts), barcodeMode_(settings.PrintBarCode),
      showDontShow_(showDontShow) {
    SetUpModalDialog(this, "TF_Mailer", QStringLiteral("Mailer Number"));

    const RadioPair standard = MakeRadioPair(this, "rgLabelFormat", QStringLiteral("Label Numbers"),
                                             {"rbLegacy", QString::fromLatin1(kLegacyCaption)},
                                             {"rbImpb", QString::fromLatin1(kImpbCaption)});
    rgLabelFormat_ = standard.group;
    rbLegacy_ = standard.first;
    rbImpb_ = standard.second;
    // Both radio buttons start disabled; only AllowStandardSwitch enables them.
    rgLabelFormat_->setGeometry(8, kGroupTop, kWidth - 16, kStandardHeight);
    (UsesImpbNumbers(settings_) ? rbImpb_ : rbLegacy_)->setChecked(true);
    // Switching takes a caller that numbers from either standard.
    rbLegacy_->setEnabled(false);
    rbImpb_->setEnabled(false);
    // Connected after the initial check, so that check does not call ShowStandard; the constructor
    // calls it itself later on.
    connect(rbImpb_, &QRadioButton::toggled, this, &TF_Mailer::ShowStandard);

    // Bar-code mode: 124 pixels; pre-printed mode: 150 pixels.
    const int groupHeight = barcodeMode_ ? kBarcodeGroupHeight : kPreprintedGroupHeight;
    if (barcodeMode_) {
        gbPrintBarcode_ = new QGroupBox(this);
        gbPrintBarcode_->setObjectName(QStringLiteral("gbPrintBarcode"));
        gbPrintBarcode_->setGeometry(8, kModeTop, kWidth - 16, groupHeight);
        auto* legacyGrid = new QGridLayout(gbPrintBarcode_);
        const BarCodeNumberEdits edits =
            AddBarCodeNumberRows(gbPrintBarcode_, legacyGrid, settings_);
        // The stretch in row 2 keeps the two rows at the top of the taller group.
        legacyGrid->setRowStretch(2, 1);
        editCustID_ = edits.custId;
        editSerialNum_ = edits.serial;

        // Same geometry as the legacy group: ShowStandard keeps exactly one of the two visible.
        gbImpbBarcode_ = new QGroupBox(this);
        gbImpbBarcode_->setObjectName(QStringLiteral("gbImpbBarcode"));
        gbImpbBarcode_->setGeometry(8, kModeTop, kWidth - 16, groupHeight);
        impbEdits_ = AddImpbNumberRows(gbImpbBarcode_, new QGridLayout(gbImpbBarcode_), 0,
                                       settings_, settings_.IMpbSerial);
    } else {
        gbNoBarCode_ = new QGroupBox(this);
        gbNoBarCode_->setObjectName(QStringLiteral("gbNoBarCode"));
        gbNoBarCode_->setGeometry(8, kModeTop, kWidth - 16, groupHeight);
        auto* lblMailerNum = new QLabel(QStringLiteral("20 Digit Mailer Number"), gbNoBarCode_);
        lblMailerNum->setObjectName(QStringLiteral("lblMailerNum"));
        editMailerNum_ =
            MakeMaskedEdit(gbNoBarCode_, QStringLiteral("editMailerNum"), kMailerNumMask, 20);
        lblMailerNum->setBuddy(editMailerNum_);
        lblMailerNum_ = lblMailerNum;
        auto* lblFormNum =
            new QLabel(QStringLiteral("22 Digit &Form Number (type or scan it)"), gbNoBarCode_);
        lblFormNum->setObjectName(QStringLiteral("lblFormNum"));
        editFormNum_ = new QLineEdit(gbNoBarCode_);
        editFormNum_->setObjectName(QStringLiteral("editFormNum"));
        // 40 characters, so a scan with its prefix and ZIP fits; the check happens in AcceptImpb,
        // not in a mask.
        editFormNum_->setMaxLength(kFormNumMaxLength);
        editFormNum_->setToolTip(QString::fromLatin1(kFormNumHint));
        lblFormNum->setBuddy(editFormNum_);
        lblFormNum->setToolTip(QString::fromLatin1(kFormNumHint));
        lblFormNum_ = lblFormNum;
        // A scanner types "420", the ZIP code and the 22 digits: the field
        // keeps the tracking number, grouped as it stands on the form.
        connect(editFormNum_, &QLineEdit::editingFinished, this, [this] {
            const ImpbResult number = ReadImpbFormNumber(editFormNum_->text().toStdString());
            if (number) {
                editFormNum_->setText(QString::fromStdString(GroupImpbNumber(number.Value())));
            }
        });
        const RadioPair countType =
            MakeRadioPair(gbNoBarCode_, "rgCountType", QStringLiteral("Count Type"),
                          {"rbIncrement", QStringLiteral("Increment")},
                          {"rbDecrement", QStringLiteral("Decrement")});
        rgCountType_ = countType.group;
        rbIncrement_ = countType.first;
        rbDecrement_ = countType.second;
        auto* layout = new QVBoxLayout(gbNoBarCode_);
        layout->addWidget(lblMailerNum);
        layout->addWidget(editMailerNum_);
        layout->addWidget(lblFormNum);
        layout->addWidget(editFormNum_);
        layout->addWidget(rgCountType_);
        (settings_.Increment ? rbIncrement_ : rbDecrement_)->setChecked(true);
    }
    // Both standards are filled from the stored values, so switching the radio pair shows what was
    // saved. In bar-code mode the first call sets the customer ID and the serial again.
    FillStandardFields(settings_, false);
    FillStandardFields(settings_, true);

    btnOK_ = new QPushButton(QStringLiteral("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    // Help is not auto-default, so giving it the focus does not make it the button Enter presses.
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnHelp_ = new QPushButton(QStringLiteral("Help"), this);
    btnHelp_->setObjectName(QStringLiteral("btnHelp"));
    btnHelp_->setAutoDefault(false);
    const int buttonsTop = kModeTop + groupHeight + kButtonsGap;
    const int baseHeight = buttonsTop + kButtonsHeight;
    const int buttonWidth = 80;
    // (330 - 3 * 80) / 4 = 22: the buttons start at x = 22, 124 and 226, with equal gaps on both
    // sides.
    const int gap = (kWidth - 3 * buttonWidth) / 4;
    btnOK_->setGeometry(gap, buttonsTop, buttonWidth, 25);
    btnCancel_->setGeometry(2 * gap + buttonWidth, buttonsTop, buttonWidth, 25);
    btnHelp_->setGeometry(3 * gap + 2 * buttonWidth, buttonsTop, buttonWidth, 25);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp_, &QPushButton::clicked, this, &TF_Mailer::ShowHelp);

    cbDontShow_ = new QCheckBox(QStringLiteral("Do not show this screen again"), this);
    cbDontShow_->setObjectName(QStringLiteral("cbDontShow"));
    // Placed just below the buttons; the window only grows by kDontShowGrowth to show it when
    // showDontShow_ is set.
    cbDontShow_->setGeometry(gap, baseHeight, kWidth - 2 * gap, 20);
    cbDontShow_->setVisible(showDontShow_);

    // Only one of the two legacy panels is created, and the other pointer is not set here;
    // PlaceHelp skips null panels.
    if (barcodeMode_) {
        panelBarCode_ = MakeBarCodeHelpPanel(this, &prompts_);
    } else {
        panelMailerNum_ = MakeMailerNumPanel();
    }
    // Always created; in bar-code mode it also explains the three IMpb label fields.
    panelImpb_ = MakeImpbHelpPanel(this, barcodeMode_);

    if (barcodeMode_) {
        SetTabOrderOf({editCustID_, editSerialNum_, btnOK_, btnCancel_, btnHelp_, cbDontShow_});
    } else {
        SetTabOrderOf({editMailerNum_, rbIncrement_, rbDecrement_, btnOK_, btnCancel_, btnHelp_,
                       cbDontShow_});
    }

    // The check box shows below the buttons when a print opened the dialog.
    baseHeight_ = baseHeight + (showDontShow_ ? kDontShowGrowth : 0);
    // The height without help; PlaceHelp adds the panel's height to baseHeight_.
    setFixedSize(kWidth, baseHeight_);
    SetTabOrder();
    // Called explicitly because the initial setChecked ran before the toggled connection.
    ShowStandard();
    CentreOnScreen(this);
    // The first field of whichever standard is visible gets the focus.
    QLineEdit* first = barcodeMode_ ? (ImpbChosen() ? impbEdits_.mailerId : editCustID_)
                                    : (ImpbChosen() ? editFormNum_ : editMailerNum_);
    first->setFocus();
}

// Fills the fields of the standard that settings_ does not use with the other settings' values.
// For example, when settings_ holds legacy numbers, the IMpb fields take other's values. Then both
// radio buttons are enabled.
void TF_Mailer::AllowStandardSwitch(const AppSettings& other) {
    FillStandardFields(other, !UsesImpbNumbers(settings_));
    rbLegacy_->setEnabled(true);
    rbImpb_->setEnabled(true);
}

// setChecked emits toggled only on a change, so ShowStandard is called again here to lay out the
// dialog even when that standard was already chosen.
void TF_Mailer::SelectStandard(bool impb) {
    (impb ? rbImpb_ : rbLegacy_)->setChecked(true);
    ShowStandard();
    QLineEdit* first = barcodeMode_ ? (impb ? impbEdits_.mailerId : editCustID_)
                                    : (impb ? editFormNum_ : editMailerNum_);
    first->setFocus();
}

bool TF_Mailer::ImpbChosen() const {
    return rbImpb_->isChecked();
}

// Fills one of four sets of fields, chosen by the mode and by impb; the widgets of the other mode
// are not touched.
void TF_Mailer::FillStandardFields(const AppSettings& values, bool impb) {
    if (barcodeMode_ && impb) {
        impbEdits_.mailerId->setText(QString::fromStdString(values.MailerID));
        impbEdits_.serviceType->setText(QString::fromStdString(values.ServiceType));
        impbEdits_.serial->setText(QString::fromStdString(values.IMpbSerial));
        // Recorded for CheckImpbNumberEdits, which is told whether the serial began empty.
        impbSerialStartedEmpty_ = values.IMpbSerial.empty();
    } else if (barcodeMode_) {
        editCustID_->setText(QString::fromStdString(values.CustID));
        editSerialNum_->setText(QString::fromStdString(values.SerialNum));
    } else if (impb) {
        // A legacy number is no form number: the field waits for the form's.
        const ImpbResult number = ReadImpbFormNumber(values.MailerNum);
        editFormNum_->setText(number ? QString::fromStdString(GroupImpbNumber(number.Value()))
                                     : QString());
    } else {
        // An IMpb form number would lose its last digits in the 20 positions.
        const bool impbNumber = KindOfLabelNumber(values.MailerNum) == LabelNumberKind::Impb;
        editMailerNum_->setText(impbNumber ? QString() : QString::fromStdString(values.MailerNum));
    }
}

// Swaps the visible widgets of the two standards, then lets PlaceHelp show the matching panel.
void TF_Mailer::ShowStandard() {
    const bool impb = ImpbChosen();
    if (barcodeMode_) {
        gbPrintBarcode_->setVisible(!impb);
        gbImpbBarcode_->setVisible(impb);
    } else {
        lblMailerNum_->setVisible(!impb);
        editMailerNum_->setVisible(!impb);
        lblFormNum_->setVisible(impb);
        editFormNum_->setVisible(impb);
    }
    PlaceHelp();
}

// The chain includes the hidden fields of the standard not shown; Qt's focus chain passes over
// hidden widgets.
void TF_Mailer::SetTabOrder() {
    // Reading order: the standard, the fields from the top, the buttons from
    // the left, then the check box below them.
    QList<QWidget*> order = {rbLegacy_, rbImpb_};
    if (barcodeMode_) {
        order += {editCustID_, editSerialNum_, impbEdits_.mailerId, impbEdits_.serviceType,
                  impbEdits_.serial};
    } else {
        order += {editMailerNum_, editFormNum_, rbIncrement_, rbDecrement_};
    }
    order += {btnOK_, btnCancel_, btnHelp_, cbDontShow_};
    // Links neighbours pairwise, so the order follows the list from first to last.
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// A sunken help panel with its texts one under the other.
static QFrame* MakeHelpPanel(QWidget* dialog, const QString& name) {
    // Installs a QVBoxLayout, which the panel makers below rely on when they cast panel->layout().
    auto* panel = new QFrame(dialog);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFont(HelpFont(dialog->font()));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    return panel;
}

QFrame* MakeBarCodeHelpPanel(QWidget* dialog, Prompts* linkPrompts) {
    auto* panel = MakeHelpPanel(dialog, QStringLiteral("panelBarCode"));
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->addWidget(HelpText(
        panel, QStringLiteral("<b>Customer ID:</b> You may request a nine-digit customer ID "
                              "(i.e., your DUNS number) from your postal representative or by "
                              "contacting Dun &amp; Bradstreet by telephone at 800-333-0505 or "
                              "via Internet at")));
    auto* labelDnB = new LinkLabel(QString::fromLatin1(kDunsWebSite), panel);
    labelDnB->setObjectName(QStringLiteral("LabelDnB"));
    // With no Prompts object the link is shown inactive and opens nothing.
    if (linkPrompts != nullptr) {
        // The dialog is the connection's context, so the connection ends when the dialog is
        // destroyed.
        QObject::connect(labelDnB, &LinkLabel::clicked, dialog, [linkPrompts, labelDnB] {
            // QUrl::fromUserInput adds a scheme when the label's text has none.
            linkPrompts->OpenUrl(QUrl::fromUserInput(labelDnB->text()));
        });
    } else {
        labelDnB->SetActive(false);
    }
    layout->addWidget(labelDnB);
    layout->addWidget(HelpText(
        panel, QStringLiteral("This number uniquely identifies business entities at specific "
                              "physical addresses.  If you are generating mailings at multiple "
                              "locations, you must use the DUNS number appropriate for each "
                              "mailing location.")));
    layout->addWidget(HelpText(
        panel, QStringLiteral("<b>Identifier Serial Number:</b> You will self-assign an "
                              "eight-digit Identifier Serial Number.  This number must remain "
                              "unique for at least 2 years in order to ensure that it identifies "
                              "only one mailpiece.")));
    layout->addStretch();
    // Every panel starts hidden; only PlaceHelp shows one.
    panel->hide();
    return panel;
}

QFrame* TF_Mailer::MakeMailerNumPanel() {
    auto* panel = MakeHelpPanel(this, QStringLiteral("panelMailerNum"));
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->addWidget(HelpText(
        panel, QStringLiteral("<b>20 Digit Mailer Number:</b> You have chosen not to print the "
                              "bar code's, thus your mailers must have the bar code already "
                              "printed on them.  You must enter all 20 digits of the next Mailer "
                              "Number in your printer.")));
    layout->addWidget(HelpText(panel, QStringLiteral("<b>Increment/Decrement:</b> You can select "
                                                     "either &quot;Increment&quot;, or ")));
    // A read-only plain text edit with NoWrap keeps the text's own line breaks; it takes no focus
    // and shows no scroll bars.
    auto* countHelp = new QPlainTextEdit(panel);
    countHelp->setObjectName(QStringLiteral("memoCountType"));
    countHelp->setReadOnly(true);
    countHelp->setFrameStyle(QFrame::NoFrame);
    countHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    countHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    countHelp->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont lineFont = countHelp->font();
    lineFont.setPixelSize(9);
    countHelp->setFont(lineFont);
    countHelp->setFocusPolicy(Qt::NoFocus);
    countHelp->setPlainText(
        QStringLiteral("\"Decrement\" depending on the order you have the Mailer's in your "
                       "printer. \n"
                       "Some printers  pull paper from the bottom of the pile and some from the "
                       "top. \n"
                       "Thus if your printer takes paper from the bottom of the pile, you must "
                       "use \n"
                       "the mailer number from the bottom of the pile of mailers and have the \n"
                       "counter decrement the number for each new label. "));
    // Its base colour becomes the window colour, so the box looks like the labels around it.
    QPalette colors = countHelp->palette();
    colors.setColor(QPalette::Base, palette().color(QPalette::Window));
    countHelp->setPalette(colors);
    // Five lines, each as written, in a slightly smaller font so they fit.
    countHelp->setFixedHeight(5 * QFontMetrics(lineFont).lineSpacing() + 6);
    layout->addWidget(countHelp);
    layout->addWidget(HelpText(
        panel, QStringLiteral("To determine the order of your mailer numbers, look at the last 10 "
                              "digits of the Mailer Number and ignore the last digit.  The "
                              "remaining 9 digits will be your <b>unique number</b>. These "
                              "<b>unique numbers</b> should be consecutive.")));
    layout->addStretch();
    panel->hide();
    return panel;
}

// labelFields picks the texts: the Mailer ID, service type and serial for bar-code mode, or the
// form number and count type for pre-printed forms.
QFrame* MakeImpbHelpPanel(QWidget* dialog, bool labelFields) {
    auto* panel = MakeHelpPanel(dialog, QStringLiteral("panelImpb"));
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    layout->addWidget(HelpText(
        panel, QStringLiteral("<b>IMpb numbers:</b> USPS retired the 20-digit numbers that begin "
                              "with &quot;71&quot; on 22 January 2023. Today's certified mail "
                              "carries a 22-digit Intelligent Mail package barcode (IMpb) "
                              "number.")));
    if (labelFields) {
        layout->addWidget(HelpText(
            panel, QStringLiteral("<b>Mailer ID:</b> the 6- or 9-digit Mailer ID that USPS "
                                  "assigns to your office through the Business Customer "
                                  "Gateway.")));
        layout->addWidget(HelpText(
            panel, QStringLiteral("<b>Service Type Code:</b> the 3 digits that name the mail "
                                  "class and extra services of your labels, from USPS's list of "
                                  "IMpb service type codes.")));
        layout->addWidget(HelpText(
            panel, QStringLiteral("<b>IMpb Serial Number:</b> the serial of the next label: 7 "
                                  "digits with a 9-digit Mailer ID, 10 digits with a 6-digit "
                                  "one. Leave it empty before your first IMpb label.")));
        layout->addWidget(HelpText(
            panel, QStringLiteral("Labels you print yourself also need USPS's approval of the "
                                  "printed form and the electronic shipping file USPS asks "
                                  "for, which this program does not produce.")));
    } else {
        layout->addWidget(HelpText(
            panel, QStringLiteral("<b>22 Digit Form Number:</b> type the number printed under "
                                  "the bar code of the next form in your printer, with or "
                                  "without its blanks, or scan the form's bar code. The last "
                                  "digit is a check digit: a number typed wrong is refused.")));
        layout->addWidget(HelpText(
            panel, QStringLiteral("<b>Increment/Decrement:</b> count up or down, as your "
                                  "printer takes the forms from the top or from the bottom of "
                                  "the pile.")));
    }
    layout->addStretch();
    panel->hide();
    return panel;
}

// Help stays on once pressed: the button is disabled, and later standard switches only replace the
// panel through PlaceHelp.
void TF_Mailer::ShowHelp() {
    helpShown_ = true;
    btnHelp_->setEnabled(false);
    PlaceHelp();
}

// Does nothing until Help was pressed. Otherwise it picks the panel and height for the mode and
// the standard. For example, bar-code mode with IMpb gives 185 pixels, so the window becomes 385
// pixels wide and baseHeight_ + 185 pixels high.
void TF_Mailer::PlaceHelp() {
    if (!helpShown_) {
        return;
    }
    const bool impb = ImpbChosen();
    QFrame* panel = impb ? panelImpb_ : (barcodeMode_ ? panelBarCode_ : panelMailerNum_);
    const int panelHeight = impb ? (barcodeMode_ ? kImpbBarCodePanelHeight : kImpbFormPanelHeight)
                                 : (barcodeMode_ ? kBarCodePanelHeight : kMailerNumPanelHeight);
    // Null panels are skipped, since only one of the two legacy panels exists.
    for (QFrame* other : {panelBarCode_, panelMailerNum_, panelImpb_}) {
        if (other != nullptr && other != panel) {
            other->hide();
        }
    }
    // The panel's top is baseHeight_, just below the buttons or the check box.
    panel->setGeometry(8, baseHeight_, kHelpWidth - 16, panelHeight);
    panel->show();
    setFixedSize(kHelpWidth, baseHeight_ + panelHeight);
    CentreOnScreen(this);
}

// Returns false, with an error shown and the focus moved, when the IMpb fields don't pass.
// Settings are written only after the check passes.
bool TF_Mailer::AcceptImpb() {
    if (barcodeMode_) {
        // CheckImpbNumberEdits returns a problem holding a message and the field to focus, or
        // nothing when every field is acceptable.
        if (const auto problem = CheckImpbNumberEdits(impbEdits_, impbSerialStartedEmpty_)) {
            prompts_.Error(this, problem->message);
            problem->field->setFocus();
            return false;
        }
        StoreImpbNumberEdits(impbEdits_, settings_);
        return true;
    }
    const ImpbResult number = ReadImpbFormNumber(editFormNum_->text().toStdString());
    if (!number) {
        const std::string_view message = number.Message();
        // A string_view need not end in a null, so the message is converted from its data and
        // size.
        prompts_.Error(this, QString::fromUtf8(message.data(), qsizetype(message.size())));
        editFormNum_->setFocus();
        return false;
    }
    // Stores the number from ReadImpbFormNumber, not the grouped text the field shows.
    settings_.MailerNum = number.Value();
    settings_.Increment = rbIncrement_->isChecked();
    return true;
}

// On any failure it returns without closing, so the user can correct the field and press OK again.
void TF_Mailer::accept() {
    const bool impb = ImpbChosen();
    if (impb) {
        if (!AcceptImpb()) {
            return;
        }
    } else {
        // A masked field needs every position filled before the dialog may close.
        if (!MaskedFieldsComplete(prompts_, this, {editCustID_, editSerialNum_, editMailerNum_})) {
            return;
        }
        // Only the fields of the current mode are stored.
        if (barcodeMode_) {
            settings_.CustID = editCustID_->text().toStdString();
            settings_.SerialNum = editSerialNum_->text().toStdString();
        } else {
            settings_.MailerNum = editMailerNum_->text().toStdString();
            settings_.Increment = rbIncrement_->isChecked();
        }
    }
    // The standard is written only when it changes, so a file that never
    // used IMpb numbers keeps its keys, and one that did keeps its text.
    if (impb != UsesImpbNumbers(settings_)) {
        settings_.LabelFormat = impb ? kLabelFormatImpb : kLabelFormatLegacy;
    }
    // Stored even when the check box is hidden; left unchecked, the dialog is shown before the
    // next print.
    settings_.ShowMailerBeforePrint = !cbDontShow_->isChecked();
    QDialog::accept();
}

} // namespace vell3
