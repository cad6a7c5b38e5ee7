/*
 * Builds the main window's controls in separate pieces: the logos, the sender group, the comment
 * and RE lines, the recipient group and the fee group. Each Build method makes its widgets, keeps
 * their pointers in members, lays them out and returns the container for the caller to place.
 * SetTabOrder and ConnectEntryChanges read those members, so they must run after every Build
 * method, or they would work on null pointers. The recipient group holds the plain fields and
 * their data-bound twins side by side in one layout, so that hiding one set and showing the other
 * switches between the two looks.
 */
#include "U_Main.h"

#include "AddressText.h"
#include "AppHelpers.h"
#include "Branding.h"
#include "EntryFields.h"
#include "Text.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The controls of the main window, their arrangement, tab order and the
// signals that make any edit of the entry count as a change.

namespace vell3 {

namespace {

// Pixel sizes shared by the fee fields and the red rule, which takes the same width so that it
// lines up under them.
constexpr int kFeeFieldWidth = 73;
constexpr int kFeeFieldHeight = 20;
constexpr int kFeeFontPixels = 11;

// A plain QLineEdit, so unlike MakeLineEdit its typing has no length limit; the field has a bold
// 11-pixel font and a fixed size of 73 by 22 pixels.
QLineEdit* FeeField(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    QFont bold = edit->font();
    bold.setBold(true);
    bold.setPixelSize(kFeeFontPixels);
    edit->setFont(bold);
    edit->setAlignment(Qt::AlignLeft);
    edit->setFixedSize(kFeeFieldWidth, kFeeFieldHeight + 2);
    return edit;
}

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// Each logo is drawn at the exact fixed size of its label, 257×57 and 257×74, and the two are
// stacked with no margin around them.
QWidget* TF_Main::BuildPictures() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    productLogo_ = new QLabel(box);
    productLogo_->setObjectName(QStringLiteral("Image1"));
    productLogo_->setFixedSize(257, 57);
    productLogo_->setScaledContents(true);
    productLogo_->setPixmap(ProductLogo(QSize(257, 57)));
    imageCompany_ = new QLabel(box);
    imageCompany_->setObjectName(QStringLiteral("imageCompany"));
    imageCompany_->setFixedSize(257, 74);
    imageCompany_->setScaledContents(true);
    imageCompany_->setPixmap(MakerLogo(QSize(257, 74)));
    layout->addWidget(productLogo_);
    layout->addWidget(imageCompany_);
    return box;
}

QGroupBox* TF_Main::BuildSenderGroup() {
    gbYour_ = new QGroupBox(QStringLiteral("Your Name and Address"), this);
    gbYour_->setObjectName(QStringLiteral("gbYour"));
    auto* layout = new QGridLayout(gbYour_);
    layout->setVerticalSpacing(0);
    // Five plain-text labels in rows 0 to 4 of column 0, named lblYourAddress1 to lblYourAddress5
    // (i + 1); plain text makes a '<' in an address show as itself rather than as markup.
    for (size_t i = 0; i < lblYourAddress_.size(); ++i) {
        auto* label = new QLabel(gbYour_);
        label->setObjectName(QStringLiteral("lblYourAddress%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        lblYourAddress_[i] = label;
        layout->addWidget(label, static_cast<int>(i), 0);
    }
    btnChangeYourAddress_ = new QPushButton(QStringLiteral("Change"), gbYour_);
    btnChangeYourAddress_->setObjectName(QStringLiteral("btnChangeYourAddress"));
    // Row 4 is the last address line, so the button sits at its right in column 1.
    layout->addWidget(btnChangeYourAddress_, 4, 1, Qt::AlignRight);
    connect(btnChangeYourAddress_, &QPushButton::clicked, this, [this] { OpenSenderDialog(true); });
    return gbYour_;
}

QWidget* TF_Main::BuildCommentAndRe() {
    auto* box = new QWidget(this);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    editComment_ = MakeLineEdit(box, QStringLiteral("editComment"), kCommentMaxLength);
    editRe_ = MakeLineEdit(box, QStringLiteral("editRe"), kReMaxLength);
    layout->addWidget(NamedLabel(box, "Label13", QStringLiteral("Comment:")), 0, 0);
    layout->addWidget(editComment_, 0, 1);
    layout->addWidget(NamedLabel(box, "Label17", QStringLiteral("RE:")), 1, 0);
    layout->addWidget(editRe_, 1, 1);
    return box;
}

QGroupBox* TF_Main::BuildRecipientGroup() {
    recipientGroup_ = new QGroupBox(QStringLiteral("Addressed To"), this);
    recipientGroup_->setObjectName(QStringLiteral("GroupBox3"));
    btnPaste_ = new QPushButton(QStringLiteral("P&aste"), recipientGroup_);
    btnPaste_->setObjectName(QStringLiteral("btnPaste"));
    btnClear_ = new QPushButton(QStringLiteral("&Clear"), recipientGroup_);
    btnClear_->setObjectName(QStringLiteral("btnClear"));
    // 265 pixels wide and at least 60 high; MakeAddressMemo makes it taller when four lines of the
    // font need more.
    memoAddress_ = MakeAddressMemo(recipientGroup_, QStringLiteral("memoAddress"), QSize(265, 60));
    editCity_ = MakeLineEdit(recipientGroup_, QStringLiteral("editCity"), kCityMaxLength);
    editState_ = MakeLineEdit(recipientGroup_, QStringLiteral("editState"), kStateMaxLength);
    editZip_ = MakeZipEdit(recipientGroup_, QStringLiteral("editZip"));

    // The data-bound twins and the database controls show only while an
    // address database is open.
    labelDatabaseName_ = NamedLabel(recipientGroup_, "labelDatabaseName", QString());
    labelOrder_ = NamedLabel(recipientGroup_, "labelOrder", QString());
    tzmemoAddress_ =
        MakeAddressMemo(recipientGroup_, QStringLiteral("tzmemoAddress"), QSize(265, 60));
    tzeditCity_ = MakeLineEdit(recipientGroup_, QStringLiteral("tzeditCity"), kCityMaxLength);
    tzeditState_ = MakeLineEdit(recipientGroup_, QStringLiteral("tzeditState"), kStateMaxLength);
    tzeditZip_ = MakeZipEdit(recipientGroup_, QStringLiteral("tzeditZip"));
    btnExit_ = new QPushButton(QStringLiteral("&Exit"), recipientGroup_);
    btnExit_->setObjectName(QStringLiteral("btnExit"));
    // Hidden at start, so the window opens in its plain look.
    for (QWidget* w :
         std::initializer_list<QWidget*>{labelDatabaseName_, labelOrder_, tzmemoAddress_,
                                         tzeditCity_, tzeditState_, tzeditZip_, btnExit_}) {
        w->hide();
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPaste_);
    buttons->addWidget(btnClear_);
    // The database label and Exit button share the Paste/Clear row; since only one look shows at a
    // time, they take that row's place in database mode.
    buttons->addWidget(labelOrder_);
    buttons->addWidget(btnExit_);
    buttons->addStretch();
    auto* cityRow = new QHBoxLayout;
    cityRow->addWidget(editCity_, 4);
    cityRow->addWidget(editState_, 1);
    cityRow->addWidget(editZip_, 2);
    // Plain and twin fields share one row, split 4:1:2 for city, state and ZIP; hidden widgets
    // take no room, so the visible set fills the row in those proportions.
    cityRow->addWidget(tzeditCity_, 4);
    cityRow->addWidget(tzeditState_, 1);
    cityRow->addWidget(tzeditZip_, 2);
    auto* layout = new QVBoxLayout(recipientGroup_);
    layout->addLayout(buttons);
    layout->addWidget(memoAddress_);
    layout->addWidget(tzmemoAddress_);
    layout->addLayout(cityRow);
    // The group keeps the room of its larger look (database mode); the
    // smaller one leaves it below its fields.
    layout->addStretch();

    // With no clipboard, PasteRecipient gets an empty text.
    connect(btnPaste_, &QPushButton::clicked, this, [this] {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        // Linux programs end clipboard lines with LF alone; the address rules
        // read Windows line ends.
        PasteRecipient(clipboard != nullptr ? Q(WithWindowsLineBreaks(S(clipboard->text())))
                                            : QString());
    });
    connect(btnClear_, &QPushButton::clicked, this, &TF_Main::ClearRecipient);
    return recipientGroup_;
}

QGroupBox* TF_Main::BuildFeeGroup() {
    feeGroup_ = new QGroupBox(this);
    feeGroup_->setObjectName(QStringLiteral("GroupBox5"));
    editPostage_ = FeeField(feeGroup_, "editPostage");
    editCertFee_ = FeeField(feeGroup_, "editCertFee");
    editReturn_ = FeeField(feeGroup_, "editReturn");
    cbRestricted_ = new QCheckBox(feeGroup_);
    cbRestricted_->setObjectName(QStringLiteral("cbRestricted"));
    lblRestricted_ =
        NamedLabel(feeGroup_, "lblRestricted", QStringLiteral("Restricted Delivery Fee"));
    editRestricted_ = FeeField(feeGroup_, "editRestricted");
    editTotal_ = FeeField(feeGroup_, "editTotal");
    // Read-only, and ClickFocus keeps it out of the Tab chain while a click can still focus it to
    // select its text.
    editTotal_->setReadOnly(true);
    editTotal_->setFocusPolicy(Qt::ClickFocus);
    btnPrint_ = new QPushButton(QStringLiteral("&Print"), feeGroup_);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    // The red rule between the fees and their total.
    auto* totalRule = new QFrame(feeGroup_);
    totalRule->setObjectName(QStringLiteral("Shape2"));
    totalRule->setFixedSize(kFeeFieldWidth, 2);
    totalRule->setAutoFillBackground(true);
    QPalette red = totalRule->palette();
    red.setColor(QPalette::Window, Qt::red);
    totalRule->setPalette(red);

    auto* grid = new QGridLayout(feeGroup_);
    grid->setVerticalSpacing(2);
    grid->addWidget(NamedLabel(feeGroup_, "Label1", QStringLiteral("Postage")), 0, 1);
    grid->addWidget(editPostage_, 0, 2);
    grid->addWidget(NamedLabel(feeGroup_, "Label2", QStringLiteral("Certified Fee")), 1, 1);
    grid->addWidget(editCertFee_, 1, 2);
    grid->addWidget(NamedLabel(feeGroup_, "Label5", QStringLiteral("Return Receipt")), 2, 1);
    grid->addWidget(editReturn_, 2, 2);
    // Column 0 holds only the check box, 1 the labels, 2 the fields and rule, 3 the Print button.
    grid->addWidget(cbRestricted_, 3, 0);
    grid->addWidget(lblRestricted_, 3, 1);
    grid->addWidget(editRestricted_, 3, 2);
    grid->addWidget(totalRule, 4, 2);
    grid->addWidget(NamedLabel(feeGroup_, "Label9", QStringLiteral("Total")), 5, 1);
    grid->addWidget(editTotal_, 5, 2);
    grid->addWidget(btnPrint_, 5, 3);
    // Column 1 takes all extra width, so the fields stay against the right edge.
    grid->setColumnStretch(1, 1);

    // clicked fires only on a user click or click(), not on setChecked, so setting the box from
    // code does not run cbRestrictedClick.
    connect(cbRestricted_, &QCheckBox::clicked, this, &TF_Main::cbRestrictedClick);
    return feeGroup_;
}

// The total field is left out, matching its ClickFocus policy; both plain and twin recipient
// fields are listed, and Tab passes over whichever set is hidden because hidden widgets take no
// focus.
void TF_Main::SetTabOrder() {
    // The fee group first (it holds the focus at start), then the sender
    // group, the comment and RE lines, the recipient group.
    const QList<QWidget*> order{editPostage_,
                                editCertFee_,
                                editReturn_,
                                cbRestricted_,
                                editRestricted_,
                                btnPrint_,
                                btnChangeYourAddress_,
                                editComment_,
                                editRe_,
                                memoAddress_,
                                editCity_,
                                editState_,
                                editZip_,
                                tzmemoAddress_,
                                tzeditCity_,
                                tzeditState_,
                                tzeditZip_,
                                btnPaste_,
                                btnClear_,
                                btnExit_};
    // Links each widget to the next: with the 20 entries shown, this makes 19 calls, from (0,1)
    // through (18,19).
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

// The total is not connected, so setting it from the fees does not by itself mark the entry
// changed; the check box is not connected either.
void TF_Main::ConnectEntryChanges() {
    for (QLineEdit* edit :
         {editRe_, editComment_, editCity_, editState_, editZip_, editPostage_, editCertFee_,
          editRestricted_, editReturn_, tzeditCity_, tzeditState_, tzeditZip_}) {
        connect(edit, &QLineEdit::textChanged, this, &TF_Main::MarkEntryChanged);
    }
    // Both memos are connected, so an edit in either look, plain or database, counts as a change.
    for (QPlainTextEdit* memo : {memoAddress_, tzmemoAddress_}) {
        connect(memo, &QPlainTextEdit::textChanged, this, &TF_Main::MarkEntryChanged);
    }
}

// Unlike the change list, this one includes the read-only total, but not the check box or the
// buttons.
QList<QWidget*> TF_Main::EntryFields() const {
    return {editPostage_, editCertFee_,   editRestricted_, editReturn_,  editTotal_,
            editRe_,      editComment_,   memoAddress_,    editCity_,    editState_,
            editZip_,     tzmemoAddress_, tzeditCity_,     tzeditState_, tzeditZip_};
}

} // namespace vell3
