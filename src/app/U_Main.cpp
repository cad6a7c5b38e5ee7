/*
 * Builds and runs the main certified-mailer window. The constructor lays out the picture, sender,
 * comment, recipient and fee areas, wires every menu command group, loads the settings, waits out
 * the splash and queues the first-show prompts. It also sets aside room for the database fields.
 * The fee fields reformat themselves and recompute the total when focus leaves them. The recipient
 * accessors read either the plain fields or the database (tz) fields, depending on whether
 * database mode is on. Entry state is kept in entryPrinted_, the field background and the Print
 * button, all set together. An engine error ends the run through HaltOnEngineError, which saves
 * the settings first.
 */
#include "U_Main.h"

#include "AddressDatabaseMode.h"
#include "AddressText.h"
#include "AppHelpers.h"
#include "AppPaths.h"
#include "Branding.h"
#include "EngineError.h"
#include "EntryFields.h"
#include "JobPrinter.h"
#include "MailingCommands.h"
#include "MainMenu.h"
#include "MissingPrinterPage.h"
#include "Money.h"
#include "Pictures.h"
#include "Prompts.h"
#include "RegistrationForm.h"
#include "ReportCommands.h"
#include "SequenceStep.h"
#include "SettingsFile.h"
#include "ShellCommands.h"
#include "Text.h"
#include "TextFileCommands.h"
#include "UserError.h"
#include "Widgets.h"
#include "Zip.h"
#include "dialogs/U_About.h"
#include "dialogs/U_Help.h"
#include "dialogs/U_Mailer.h"
#include "dialogs/U_YourAddress.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace vell3 {

namespace {

constexpr int kWindowWidth = 574;
constexpr int kWindowHeight = 403;
const QColor kEditableColor(255, 255, 255);
const QColor kPrintedColor(192, 192, 192);

constexpr const char* kRegistrationTitle = "Bar Code Printing Registration";
constexpr const char* kRegistrationMessage =
    "This software prints the newly required Bar Code on the your Certified Mailer. Thus the "
    "U.S. Postal Service Requires that you register with them.  Please print and fill in the "
    "enclosed form and forward it to the U.S. Postal Service at the enclosed address.";
constexpr const char* kDunsReminder =
    "If you have labels without any Bar Code's, you must select a \"DUNS\" number.";

} // namespace

int EngineExitCode(int number) {
    // The exit status is whatever EngineError computes for that number, given an empty detail.
    return tables::EngineError{number, {}}.ExitStatus();
}

TF_Main::TF_Main(AppSettings& settings, Prompts& prompts, MainSetup setup, QWidget* parent)
    : QMainWindow(parent), settings_(settings), prompts_(prompts),
      settingsFile_(std::move(setup.settingsFile)), splash_(setup.splash) {
    setObjectName(QStringLiteral("TF_Main"));
    // _exit skips static destructors and Qt's own teardown. fflush(nullptr) first flushes every
    // open C output stream, which _exit would not do.
    exitHook_ = [](int code) {
        std::fflush(nullptr);
        ::_exit(code);
    };

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("clientArea"));
    auto* left = new QVBoxLayout;
    left->addWidget(BuildPictures());
    left->addWidget(BuildSenderGroup());
    left->addWidget(BuildCommentAndRe());
    // Each column's stretch keeps its groups packed at the top.
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(BuildRecipientGroup());
    right->addWidget(BuildFeeGroup());
    right->addStretch();
    auto* columns = new QHBoxLayout(central);
    columns->addLayout(left);
    columns->addLayout(right);
    setCentralWidget(central);
    BuildMainMenu(menuBar());
    SetTabOrder();
    ConnectEntryChanges();
    resize(kWindowWidth, kWindowHeight);
    CentreOnScreen(this);

    // Creation, in the order the start relies on.
    ApplyProgramFolders(settings_, {setup.programFolder, setup.dataFolder});
    helpFile_ = ShippedFile(settings_, kHelpFileName);
    reportProjectFile_ = ShippedFile(settings_, "Vell3.rav");
    LoadSettings(settings_, settingsFile_, PictureLoads);
    setWindowTitle(QString::fromLatin1(kApplicationTitle));

    // The reseller logo replaces the picture only when the file loads; otherwise the picture and
    // its size stay as built.
    if (settings_.CompanyType == kResellerCompany) {
        const QPixmap logo(Q(settings_.ProgramFolder) + QString::fromLatin1(kResellerLogoFile));
        if (!logo.isNull()) {
            imageCompany_->setPixmap(logo);
            imageCompany_->setFixedSize(197, 97);
        }
    }

    // FormatFeeAndTotal computes the total from the fields' current texts before this field gets
    // its new text, so after these three calls the total still lacks the return fee. The
    // FeeFieldExit call below recomputes it once all three fields are filled.
    editPostage_->setText(FormatFeeAndTotal(Q(settings_.DefaultPostage)));
    editCertFee_->setText(FormatFeeAndTotal(Q(settings_.DefaultCertFee)));
    editReturn_->setText(FormatFeeAndTotal(Q(settings_.DefaultReturn)));
    FeeFieldExit(editPostage_);
    // The restricted fee starts empty, disabled and unticked, so it adds nothing to the total.
    editRestricted_->clear();
    editRestricted_->setEnabled(false);
    lblRestricted_->setEnabled(false);
    cbRestricted_->setChecked(false);

    ConnectShellCommands(*this);
    ConnectMailingCommands(*this);
    ConnectTextFileCommands(*this);

    reportTableFile_ = LogTableFile(settings_);
    CreateDataFolders(settings_);

    // Forced on at every start, overriding the loaded value, before the report commands are wired.
    settings_.ShowMailerBeforePrint = true;
    ConnectReportCommands(*this);

    // The splash stays at least its full time, however fast the steps above were.
    while (splash_ != nullptr && splash_->TimerRunning()) {
        // WaitForMoreEvents blocks until an event arrives, so the wait does not spin the processor
        // while the splash timer runs.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Only arms the prompts. showEvent queues them once the window is actually shown.
    firstShowPending_ = true;
    editPostage_->setFocus();
    // Escape closes the program from any field of the window. A menu bar
    // reached from the keyboard claims the key for itself (it only leaves the
    // menu), as do the database fields while an edit is in hand.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escapeCloses"));
    // WindowShortcut fires while any widget of this window has focus, not only the widget that
    // owns the shortcut.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // The leave handling of the fields that reformat or mark the entry.
    for (QWidget* field :
         std::initializer_list<QWidget*>{editPostage_, editCertFee_, editRestricted_, editReturn_,
                                         cbRestricted_, memoAddress_}) {
        field->installEventFilter(this);
    }
    // Assigned only after all the other wiring. DatabaseMode treats the earlier null value as
    // plain mode.
    addressDatabase_ = &ConnectAddressDatabaseCommands(*this);
    // Room for the database fields from the start: leaving or entering
    // database mode, or a record marked deleted, never resizes the window.
    // Measured in the style the window shows in.
    ensurePolished();
    addressDatabase_->ReserveRoomForBothLooks();
    for (QLayout* layout : findChildren<QLayout*>()) {
        // Invalidating every layout makes minimumSizeHint reflect the room just reserved.
        layout->invalidate();
    }
    // expandedTo only ever grows the window; it is recentred only when its size changed.
    const QSize least = size().expandedTo(minimumSizeHint());
    if (least != size()) {
        resize(least);
        CentreOnScreen(this);
    }
}

TF_Main::~TF_Main() {
    // After RunFirstShowPrompts has run, splash_ is null and this delete does nothing.
    delete splash_;
}

// ---------------------------------------------------------------- events

void TF_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // firstShowQueued_ stops a second show, arriving before the timer fires, from queueing the
    // prompts twice.
    if (firstShowPending_ && !firstShowQueued_) {
        // The prompts run once the window stands on the screen behind them.
        firstShowQueued_ = true;
        // A zero timer runs the prompts after the current event handling, once the show has been
        // painted.
        QTimer::singleShot(0, this, &TF_Main::RunFirstShowPrompts);
    }
}

void TF_Main::closeEvent(QCloseEvent* event) {
    // A second close event neither saves again nor closes help again; every close event is still
    // accepted.
    if (!closed_) {
        closed_ = true;
        SaveSettingsNow();
        if (help_) {
            help_->close();
        }
    }
    event->accept();
}

bool TF_Main::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && LeavesField(event)) {
        if (watched == editPostage_ || watched == editCertFee_ || watched == editRestricted_ ||
            watched == editReturn_) {
            FeeFieldExit(static_cast<QLineEdit*>(watched));
        } else if (watched == cbRestricted_) {
            MarkEntryChanged();
        } else if (watched == memoAddress_) {
            // Leaving the memo rewrites its four lines in place, which counts
            // as an edit even when nothing visible changed.
            MarkEntryChanged();
        }
    }
    // The event is always passed on, so the fields still get their own focus handling.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- start and close

void TF_Main::RunFirstShowPrompts() {
    // Guards against running more than once, for example when called directly after the queued
    // call.
    if (!firstShowPending_) {
        return;
    }
    firstShowPending_ = false;
    if (splash_ != nullptr) {
        splash_->close();
        delete splash_;
        splash_ = nullptr;
    }
    // The sender dialog opens at start only when all four address parts are empty.
    if (settings_.YourLine1.empty() && settings_.YourCity.empty() && settings_.YourState.empty() &&
        settings_.YourZip.empty()) {
        OpenSenderDialog(false);
    }
    ShowSenderLines();
    // The DUNS customer ID numbers only legacy labels.
    if (settings_.PrintBarCode && !UsesImpbNumbers(settings_) &&
        settings_.CustID == kUnsetCustomerId) {
        prompts_.Information(this, QString::fromLatin1(kDunsReminder));
        TF_Mailer mailer(settings_, prompts_, false, this);
        mailer.exec();
    }
    if (settings_.BarCodeApp) {
        const int answer =
            prompts_.AskThreeWay(this, QString::fromLatin1(kRegistrationTitle),
                                 QString::fromLatin1(kRegistrationMessage),
                                 {QStringLiteral("&Never Print"), QStringLiteral("Print &Later"),
                                  QStringLiteral("&Print Now")});
        // 3 is Print Now: clear the flag and print. 1 is Never Print: clear the flag. 2 is Print
        // Later and leaves BarCodeApp set.
        if (answer == 3) {
            settings_.BarCodeApp = false;
            PrintBarCodeRegistration();
        } else if (answer == 1) {
            settings_.BarCodeApp = false;
        }
    }
    emit firstShowFinished();
}

void TF_Main::SaveSettingsNow() {
    try {
        // Only a UserError is shown here; any other exception propagates to the caller.
        SaveSettingsAndChoice(settings_, settingsFile_);
    } catch (const UserError& error) {
        prompts_.Error(this, QString::fromStdString(error.what()));
    }
}

void TF_Main::HaltOnEngineError(int number, const QString& fullText) {
    // The halt is the last thing the run shows; the hourglass of the command
    // that met the error does not stand over it.
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
    SaveSettingsNow();
    prompts_.Halted(this, fullText);
    // With the default hook this does not return: the process ends with the engine's exit status.
    exitHook_(EngineExitCode(number));
}

// ---------------------------------------------------------------- fees

QString TF_Main::FormatFeeAndTotal(const QString& text) {
    // The total is built from the four fee fields in the order postage, certified, restricted,
    // return.
    editTotal_->setText(Q(FeeTotalText({S(editPostage_->text()), S(editCertFee_->text()),
                                        S(editRestricted_->text()), S(editReturn_->text())})));
    return Q(FeeFieldText(S(text)));
}

void TF_Main::FeeFieldExit(QLineEdit* field) {
    field->setText(FormatFeeAndTotal(field->text()));
}

FeeFieldTexts TF_Main::FeeTexts() const {
    return {.postage = editPostage_->text(),
            .certified = editCertFee_->text(),
            .returnReceipt = editReturn_->text(),
            .restricted = editRestricted_->text(),
            .total = editTotal_->text()};
}

void TF_Main::cbRestrictedClick(bool checked) {
    lblRestricted_->setEnabled(checked);
    editRestricted_->setEnabled(checked);
    // Ticking fills in the default restricted fee; unticking empties it. Either way, the total is
    // recomputed.
    editRestricted_->setText(checked ? Q(settings_.DefaultRestricted) : QString());
    FeeFieldExit(editRestricted_);
}

// ---------------------------------------------------------------- addresses

void TF_Main::ShowSenderLines() {
    const std::array<std::string, 5> lines = SenderLines(settings_);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Five sender lines fill the five address labels in order.
        lblYourAddress_[i]->setText(Q(lines[i]));
    }
}

std::array<QString, 5> TF_Main::SenderLabelTexts() const {
    std::array<QString, 5> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i] = lblYourAddress_[i]->text();
    }
    return texts;
}

void TF_Main::ClearRecipient() {
    // Only the plain recipient fields are reset; the database (tz) fields stay as they are.
    memoAddress_->clear();
    memoAddress_->setPlainText(QStringLiteral(" "));
    editCity_->clear();
    editState_->clear();
    editZip_->setText(QString::fromLatin1(kEmptyZipText));
    MarkEntryChanged();
}

void TF_Main::PasteRecipient(const QString& clipboardText) {
    ClearRecipient();
    // An empty clipboard, or text that does not parse as an address, leaves the recipient cleared.
    if (clipboardText.isEmpty()) {
        return;
    }
    const std::optional<PastedAddress> address = ParsePastedAddress(S(clipboardText));
    if (!address) {
        return;
    }
    // The paste fills whichever set of fields is showing.
    const bool database = DatabaseMode();
    (database ? tzeditCity_ : editCity_)->setText(Q(address->city));
    (database ? tzeditState_ : editState_)->setText(Q(address->state));
    (database ? tzeditZip_ : editZip_)->setText(Q(address->zip));
    // Each name line replaces the memo's line of its number, followed by a
    // line break but for the fourth; on the record's memo the lines below
    // move down, and the four-line limit drops what falls off.
    QPlainTextEdit* memo = database ? tzmemoAddress_ : memoAddress_;
    // The line whose index is kMaxAddressLines - 1 gets no trailing break. Every line before it
    // gets one.
    for (size_t i = 0; i < address->nameLines.size(); ++i) {
        ReplaceDisplayedLine(memo, static_cast<int>(i),
                             Q(address->nameLines[i]) +
                                 (i != kMaxAddressLines - 1 ? QStringLiteral("\n") : QString()));
    }
}

bool TF_Main::DatabaseMode() const {
    // False until the database commands are wired in the constructor.
    return addressDatabase_ != nullptr && addressDatabase_->InDatabaseMode();
}

QStringList TF_Main::RecipientNameLines() const {
    return DisplayedLineTexts(DatabaseMode() ? tzmemoAddress_ : memoAddress_);
}

QString TF_Main::RecipientCity() const {
    return (DatabaseMode() ? tzeditCity_ : editCity_)->text();
}

QString TF_Main::RecipientState() const {
    return (DatabaseMode() ? tzeditState_ : editState_)->text();
}

QString TF_Main::RecipientZipText() const {
    // MaskedText is used for the zip field, not text().
    return MaskedText(DatabaseMode() ? tzeditZip_ : editZip_);
}

QString TF_Main::CommentText() const {
    return editComment_->text();
}

QString TF_Main::ReText() const {
    return editRe_->text();
}

bool TF_Main::RestrictedTicked() const {
    return cbRestricted_->isChecked();
}

void TF_Main::SetEntryBackground(const QColor& color) {
    for (QWidget* field : EntryFields()) {
        QPalette colors = field->palette();
        // Only the Base role changes: white while editable, light grey once printed.
        colors.setColor(QPalette::Base, color);
        field->setPalette(colors);
    }
}

void TF_Main::MarkEntryPrinted() {
    // The Print button is disabled for as long as the entry is marked printed.
    entryPrinted_ = true;
    SetEntryBackground(kPrintedColor);
    btnPrint_->setEnabled(false);
}

void TF_Main::MarkEntryChanged() {
    // Any change re-enables Print and restores the editable background.
    entryPrinted_ = false;
    SetEntryBackground(kEditableColor);
    btnPrint_->setEnabled(true);
}

// ---------------------------------------------------------------- commands

void TF_Main::OpenSenderDialog(bool fromCommand) {
    TF_YourAddress dialog(settings_, this);
    // The sender labels are refreshed only when the dialog is accepted.
    if (dialog.exec() == QDialog::Accepted) {
        ShowSenderLines();
    }
    if (fromCommand) {
        // Focus goes back to the change-address button only when the dialog was opened from a
        // command, not at start.
        btnChangeYourAddress_->setFocus(Qt::OtherFocusReason);
    }
}

std::unique_ptr<PrintPage> TF_Main::NewPrintPage() {
    if (pageSource_) {
        // A page source, when set, replaces all printer handling below.
        return pageSource_();
    }
    // Without a printer chosen the system's default serves, also one added
    // after the start.
    if (!ChoosesPdfFile(printer_) && printer_.printerName().isEmpty() &&
        QPrinterInfo::defaultPrinter().isNull()) {
        return std::make_unique<MissingPrinterPage>();
    }
    // The page gets a callback that builds its printer from printer_ as it is at that time.
    return std::make_unique<FreshPrinterPage>([this] { return NewFormPrinter(printer_); });
}

void TF_Main::PrinterSetup() {
    prompts_.PrinterSetup(this, printer_);
}

void TF_Main::ShowHelpContents() {
    if (!help_) {
        // Created on first use and deleted by Qt when closed (WA_DeleteOnClose).
        help_ = new TF_Help(Q(helpFile_), this);
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void TF_Main::PrintBarCodeRegistration() {
    // A new printer is built from the current printer_ settings for this one form, and the form
    // file is read from ProgramFolder.
    const std::unique_ptr<QPrinter> printer = NewFormPrinter(printer_);
    PrintRegistrationForm(*printer,
                          Q(settings_.ProgramFolder) + QString::fromLatin1(kRegistrationFormFile));
}

} // namespace vell3
