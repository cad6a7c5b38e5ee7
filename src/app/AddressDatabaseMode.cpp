/*
 * Switches the main window's recipient area between its plain fields and data-aware fields bound
 * through DSAddress to a DBF address table, and runs that table while the database look is on.
 * EnterDatabaseMode picks and opens a file. LeaveDatabaseMode writes any edit in hand, packs the
 * table and closes it. CloseForImport and ReopenAfterImport close and reopen the table around a
 * text import, and leaving the mode, closing the window and an import each write an edit in hand
 * first through PostPendingEdit. The navigator's buttons, their keys in the four bound fields and
 * the window's close all arrive through NavigatorPressed and eventFilter.
 * ConnectAddressDatabaseCommands finds the widgets by object name and wires the menu items,
 * btnExit and the import hooks.
 */
#include "AddressDatabaseMode.h"

#include "AddressTable.h"
#include "AddressTableCheck.h"
#include "AppHelpers.h"
#include "DSAddress.h"
#include "DatasetError.h"
#include "EngineError.h"
#include "FileFilter.h"
#include "MainMenu.h"
#include "MassPrintCommand.h"
#include "Prompts.h"
#include "TTzDbf.h"
#include "TextFileCommands.h"
#include "U_Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vell3 {

namespace {

constexpr const char* kOpenTitle = "Read Name and Address from File";
constexpr const char* kOpenFilter = "DBF Files (*.dbf);;All Files (*)";
constexpr const char* kDeleteQuestion = "Delete Record ?";
// Pixel widths for CutDatabasePath: a path is cut only when it is wider than kNameCutWidth, and
// then loses folders until it is no wider than kNameKeepCutting or has no separator left.
constexpr int kNameCutWidth = 265;
constexpr int kNameKeepCutting = 251;
// Background of the record-position label, set through its palette in the constructor.
const QColor kAqua(0, 255, 255);

// Reports an engine error that was caught with reporting switched off, as
// the engine would have reported it.
void ReportLater(const tables::EngineError& error) {
    try {
        tables::RaiseEngineError(error.number, error.detail);
    } catch (const tables::EngineException&) {
        // Reported; the command that met it has ended.
    }
}

} // namespace

QString CutDatabasePath(const QString& path, const QFontMetrics& metrics) {
    const QChar separator = QDir::separator();
    QString text = path;
    if (metrics.horizontalAdvance(text) <= kNameCutWidth) {
        return text;
    }
    // Example with made-up widths: a 300-pixel path is over 265, so its first folder and separator
    // go. At 280 it is still over 251, so the next one goes. At 240 the loop stops and the label
    // shows ".../" plus the rest. A last part with no separator is kept even if it is still too
    // wide.
    while (metrics.horizontalAdvance(text) > kNameKeepCutting && text.contains(separator)) {
        text.remove(0, text.indexOf(separator) + 1);
    }
    return QStringLiteral("...") + separator + text;
}

AddressDatabaseMode::AddressDatabaseMode(DatabaseModeParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)),
      table_(std::make_unique<tables::TTzDbf>("TzDbfAddress")) {
    // ConfigureAddressTable runs here, before DSAddress binds the four data-aware fields to the
    // table, and again in OpenTable before each open.
    addresses::ConfigureAddressTable(*table_);
    source_ = new DSAddress(
        *table_, {parts_.tzmemoAddress, parts_.tzeditCity, parts_.tzeditState, parts_.tzeditZip},
        this);
    source_->setObjectName(QStringLiteral("DSAddress"));

    // The navigator with the record position under it, as wide as the
    // navigator, and the database's name under them. A record marked deleted
    // shows its mark in the place of the position (which the mark repeats),
    // so that the mark takes no room of its own.
    navigatorRow_ = new QWidget(parts_.group);
    navigatorRow_->setObjectName(QStringLiteral("navigatorRow"));
    navigator_ = new TzNavigator(navigatorRow_);
    labelDeleted_ = new QLabel(QStringLiteral("Marked deleted"), navigatorRow_);
    labelDeleted_->setObjectName(QStringLiteral("labelDeleted"));
    labelDeleted_->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c00000; "
                                                "font-weight: bold; padding: 0 4px; }"));
    labelDeleted_->setToolTip(
        QStringLiteral("This record is marked deleted: Exit removes it from the database. "
                       "Delete restores it."));
    labelDeleted_->hide();
    // The position label leaves the group's own layout, and the new row takes second place in it;
    // the label is then re-added to the row's grid below. Without a vertical box layout on the
    // group, the row is not placed there.
    if (auto* groupLayout = qobject_cast<QVBoxLayout*>(parts_.group->layout())) {
        groupLayout->removeWidget(parts_.labelOrder);
        groupLayout->insertWidget(1, navigatorRow_);
    }
    auto* grid = new QGridLayout(navigatorRow_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    grid->addWidget(navigator_, 0, 0);
    // labelOrder and labelDeleted share cell (1,0), and ShowDeletedMark shows only one of them.
    // The name spans both columns, and the stretch on the otherwise empty column 1 keeps column 0
    // at the navigator's width.
    grid->addWidget(parts_.labelOrder, 1, 0);
    grid->addWidget(labelDeleted_, 1, 0);
    grid->addWidget(parts_.labelDatabaseName, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    parts_.labelOrder->setAlignment(Qt::AlignCenter);
    parts_.labelOrder->setAutoFillBackground(true);
    QPalette aqua = parts_.labelOrder->palette();
    aqua.setColor(QPalette::Window, kAqua);
    parts_.labelOrder->setPalette(aqua);
    // Both labels in the shared cell get the navigator's hinted width, so swapping one for the
    // other never shifts the row.
    parts_.labelOrder->setFixedWidth(navigator_->sizeHint().width());
    labelDeleted_->setAlignment(Qt::AlignCenter);
    labelDeleted_->setFixedWidth(navigator_->sizeHint().width());
    // The row stays hidden until ShowDatabaseControls turns the database look on.
    navigatorRow_->hide();

    QPalette blue = parts_.labelDatabaseName->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    parts_.labelDatabaseName->setPalette(blue);
    parts_.labelDatabaseName->setTextFormat(Qt::PlainText);
    // The name has the row's width; a long one is cut (CutDatabasePath),
    // never allowed to widen the window.
    parts_.labelDatabaseName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    connect(navigator_, &TzNavigator::pressed, this, &AddressDatabaseMode::NavigatorPressed);
    // Each record change of the data source refreshes the deleted mark and the Post and Cancel
    // buttons.
    connect(source_, &DSAddress::recordChanged, this, &AddressDatabaseMode::ShowDeletedMark);
    // Mass Print works only in database mode; from here on ShowDatabaseControls enables and
    // disables it.
    if (parts_.massPrint != nullptr) {
        parts_.massPrint->setEnabled(false);
    }
    // The close of the window, the navigator's keys in the database fields
    // and the leave of the database memo.
    parts_.window->installEventFilter(this);
    for (QWidget* field : std::initializer_list<QWidget*>{parts_.tzmemoAddress, parts_.tzeditCity,
                                                          parts_.tzeditState, parts_.tzeditZip}) {
        field->installEventFilter(this);
    }
}

AddressDatabaseMode::~AddressDatabaseMode() = default;

void AddressDatabaseMode::ShowDatabaseControls(bool database) {
    // The flag is set first because InDatabaseMode, and ShowDeletedMark through it, read it. The
    // plain and bound sets are opposites, so only one look is visible at a time; labelOrder is
    // shown here, but ShowDeletedMark may hide it again for a marked record.
    databaseMode_ = database;
    for (QWidget* plain :
         std::initializer_list<QWidget*>{parts_.memoAddress, parts_.editCity, parts_.editState,
                                         parts_.editZip, parts_.btnClear}) {
        plain->setVisible(!database);
    }
    for (QWidget* bound : std::initializer_list<QWidget*>{
             parts_.tzmemoAddress, parts_.tzeditCity, parts_.tzeditState, parts_.tzeditZip,
             parts_.btnExit, navigatorRow_, parts_.labelDatabaseName, parts_.labelOrder}) {
        bound->setVisible(database);
    }
    if (parts_.massPrint != nullptr) {
        parts_.massPrint->setEnabled(database);
    }
}

void AddressDatabaseMode::EnterDatabaseMode() {
    const QString chosen = parts_.prompts->OpenOrNewFileName(
        parts_.window, QString::fromLatin1(kOpenTitle), Q(parts_.settings->AddressFolder),
        QString::fromLatin1(kOpenFilter), QStringLiteral("dbf"));
    if (chosen.isEmpty()) {
        return;
    }
    const QString path =
        WithDefaultExtension(QFileInfo(chosen).absoluteFilePath(), QStringLiteral("dbf"));
    // The database in use keeps an edit that cannot be written, and stays.
    if (InDatabaseMode() && !PostPendingEdit()) {
        return;
    }
    // The folder is remembered only once the current edit is out of the way, so the next
    // Read/Write opens its dialog there.
    parts_.settings->AddressFolder = QFileInfo(path).absolutePath().toStdString();
    // The database look goes on before the open, so a failed open has to switch it back and
    // refresh the fields, as the branch below does.
    ShowDatabaseControls(true);
    if (!OpenTable(path)) {
        ShowDatabaseControls(false);
        source_->ShowRecord();
        return;
    }
    // The label gets the cut path and the tooltip gets the whole one.
    parts_.labelDatabaseName->setText(
        CutDatabasePath(path, parts_.labelDatabaseName->fontMetrics()));
    parts_.labelDatabaseName->setToolTip(path);
    // A failed insert or post has already been reported by the engine; the table stays open and
    // the mode goes on showing whatever record it has.
    try {
        if (table_->RecCount() == 0) {
            // A new database starts with one blank record.
            table_->Insert();
            table_->Post();
        }
    } catch (const tables::EngineException&) {
        // Reported by the engine.
    }
    source_->ShowRecord();
    ShowRecordPosition();
    parts_.tzmemoAddress->setFocus(Qt::OtherFocusReason);
}

bool AddressDatabaseMode::OpenTable(const QString& path) {
    // Any table still open is closed first, so opening another file from database mode replaces
    // it.
    CloseTable();
    addresses::ConfigureAddressTable(*table_);
    table_->SetDbfFileName(path.toStdString());
    // Each of the three failures below closes the table again and returns false. Engine errors are
    // already reported; a DatasetError and a problem text from AddressTableProblem are shown here
    // as errors.
    try {
        table_->Open();
    } catch (const tables::EngineException&) {
        // The engine has reported it (the desktop program halts there).
        CloseTable();
        return false;
    } catch (const tables::DatasetError& error) {
        parts_.prompts->Error(parts_.window, Q(error.what()));
        CloseTable();
        return false;
    }
    if (const auto problem = addresses::AddressTableProblem(*table_)) {
        parts_.prompts->Error(parts_.window, Q(*problem));
        CloseTable();
        return false;
    }
    return true;
}

void AddressDatabaseMode::CloseTable() {
    if (table_->Active()) {
        try {
            table_->Close();
        } catch (const tables::EngineException&) {
            // Reported by the engine.
        }
    }
}

bool AddressDatabaseMode::LeaveDatabaseMode() {
    // Outside database mode there is nothing to leave, so the caller may go on.
    if (!InDatabaseMode()) {
        return true;
    }
    // An edit the engine refuses keeps the mode on, with the table still open, and returns false.
    if (!PostPendingEdit()) {
        return false;
    }
    ShowDatabaseControls(false);
    if (table_->Active()) {
        try {
            // quiet lives only while Pack runs. It ends as the exception leaves the try block,
            // before the handler runs, so ReportLater reports a non-sharing error with the
            // engine's reporting back on.
            const tables::ReportingOff quiet;
            table_->Pack();
        } catch (const tables::EngineException& error) {
            if (error.Error().number == tables::errors::kFileSharingViolation) {
                // Another program has the database open: packing needs it
                // alone. The marked records wait for a later Exit.
                parts_.prompts->Information(
                    parts_.window,
                    QStringLiteral("The records marked deleted stay in \"%1\" until it is left "
                                   "while no other program uses it.")
                        .arg(Q(table_->DbfFileName())));
            } else {
                ReportLater(error.Error());
            }
        }
    }
    CloseTable();
    source_->ShowRecord();
    parts_.labelDatabaseName->clear();
    parts_.labelOrder->clear();
    // The postage field's leave handler is optional; it runs after the plain fields are back.
    if (parts_.postageLeft) {
        parts_.postageLeft();
    }
    return true;
}

void AddressDatabaseMode::CloseForImport() {
    // Only database mode has a table to close. The mode flag stays on, which is how
    // ReopenAfterImport knows to reopen.
    if (!InDatabaseMode()) {
        return;
    }
    PostPendingEdit();
    CloseTable();
}

void AddressDatabaseMode::ReopenAfterImport() {
    if (!InDatabaseMode()) {
        return;
    }
    // The table keeps its file name after CloseTable, so the same file is reopened. A failure
    // switches to the plain look, which also clears the mode flag.
    if (!OpenTable(Q(table_->DbfFileName()))) {
        ShowDatabaseControls(false);
        source_->ShowRecord();
        return;
    }
    source_->ShowRecord();
    ShowRecordPosition();
    parts_.tzmemoAddress->setFocus(Qt::OtherFocusReason);
}

void AddressDatabaseMode::ShowRecordPosition() {
    if (!table_->Active()) {
        parts_.labelOrder->clear();
        return;
    }
    try {
        // Shown as record number over record count, e.g. "3/12" for the third of twelve records. A
        // DatasetError from either call leaves the label empty.
        parts_.labelOrder->setText(
            QStringLiteral("%1/%2").arg(table_->RecNo()).arg(table_->RecCount()));
    } catch (const tables::DatasetError&) {
        parts_.labelOrder->clear();
    }
    // ShowDeletedMark copies the position text, so it has to run after the label is set.
    ShowDeletedMark();
}

void AddressDatabaseMode::ReserveRoomForBothLooks() {
    QWidget* group = parts_.group;
    // Polishing first applies the style sheets, so the sizes measured below are the ones the group
    // will really have.
    group->ensurePolished();
    // A layout answers from what it worked out last until it is told that
    // its widgets changed: every one of the group's is told, nested ones too.
    const auto leastSize = [group] {
        for (QLayout* layout : group->findChildren<QLayout*>()) {
            layout->invalidate();
        }
        return group->minimumSizeHint();
    };
    // The group is shown in the other look, measured, switched back and measured again. The
    // minimum takes the larger value in each dimension: a plain look of 300×200 and a database
    // look of 280×260 give 300×260.
    const bool database = InDatabaseMode();
    ShowDatabaseControls(!database);
    const QSize other = leastSize();
    ShowDatabaseControls(database);
    group->setMinimumSize(other.expandedTo(leastSize()));
}

void AddressDatabaseMode::ShowDeletedMark() {
    // A record counts as marked only while no edit is in hand, so the mark hides as soon as an
    // edit starts.
    const bool marked = table_->Active() && !source_->Editing() && table_->Deleted();
    // The mark repeats the position, e.g. "3/12  Marked deleted", because it stands in the
    // position label's place. Outside database mode both labels stay hidden.
    labelDeleted_->setText(QStringLiteral("%1  Marked deleted").arg(parts_.labelOrder->text()));
    labelDeleted_->setVisible(marked && InDatabaseMode());
    parts_.labelOrder->setVisible(!marked && InDatabaseMode());
    // Post and Cancel have something to act on only while an edit is in hand.
    navigator_->ButtonOf(TzNavigator::Post)->setEnabled(source_->Editing());
    navigator_->ButtonOf(TzNavigator::Cancel)->setEnabled(source_->Editing());
}

bool AddressDatabaseMode::PostPendingEdit() {
    // Having nothing to write counts as success. False comes from Post's own result, from a
    // DatasetError (shown here) or from an engine error (reported by the engine).
    if (!source_->Active() || !source_->Editing()) {
        return true;
    }
    try {
        return source_->Post();
    } catch (const tables::DatasetError& error) {
        parts_.prompts->Error(parts_.window, Q(error.what()));
    } catch (const tables::EngineException&) {
        // Reported by the engine.
    }
    return false;
}

void AddressDatabaseMode::ToggleDeleted() {
    // A new record that has not been written yet is dropped instead of marked.
    if (table_->State() == tables::DatasetState::Insert) {
        source_->Cancel();
        return;
    }
    // RecNo 0 means there is no current record, so there is nothing to mark; an edit that cannot
    // be written also stops here.
    if (!PostPendingEdit() || table_->RecNo() == 0) {
        return;
    }
    // A marked record comes back at once; marking one asks first.
    if (!table_->Deleted() &&
        !parts_.prompts->ConfirmOkCancel(parts_.window, QString::fromLatin1(kDeleteQuestion))) {
        return;
    }
    // The same Delete call marks an unmarked record and restores a marked one; ShowRecord then
    // shows the record in its new state.
    table_->Delete();
    source_->ShowRecord();
}

void AddressDatabaseMode::NavigatorPressed(TzNavigator::Button button) {
    if (!table_->Active()) {
        return;
    }
    try {
        // An error from any button is either shown here or left to the engine, and the position is
        // refreshed after every press, whether it failed or not.
        switch (button) {
        case TzNavigator::First:
        case TzNavigator::Prior:
        case TzNavigator::Next:
        case TzNavigator::Last:
        case TzNavigator::Refresh:
            // Moving on writes the edit in hand first; a refused write stays.
            if (!PostPendingEdit()) {
                break;
            }
            switch (button) {
            case TzNavigator::First:
                table_->First();
                break;
            case TzNavigator::Prior:
                table_->Prior();
                break;
            case TzNavigator::Next:
                table_->Next();
                break;
            case TzNavigator::Last:
                table_->Last();
                break;
            default:
                // Only Refresh reaches this default, since the outer case lets just the five
                // movement buttons in.
                table_->Refresh();
                break;
            }
            source_->ShowRecord();
            break;
        case TzNavigator::Insert:
            source_->Insert();
            break;
        case TzNavigator::Delete:
            ToggleDeleted();
            break;
        case TzNavigator::Post:
            PostPendingEdit();
            break;
        case TzNavigator::Cancel:
            source_->Cancel();
            break;
        }
    } catch (const tables::DatasetError& error) {
        parts_.prompts->Error(parts_.window, Q(error.what()));
    } catch (const tables::EngineException&) {
        // Reported by the engine.
    }
    ShowRecordPosition();
}

bool AddressDatabaseMode::IsDatabaseField(QObject* object) const {
    return object == parts_.tzmemoAddress || object == parts_.tzeditCity ||
           object == parts_.tzeditState || object == parts_.tzeditZip;
}

bool AddressDatabaseMode::NavigatorKey(QObject* watched, const QEvent* event,
                                       TzNavigator::Button& button) const {
    // Navigator keys count only in the four bound fields and only while no modal dialog is up, so
    // a dialog's own keys are left alone.
    if (!IsDatabaseField(watched) || QApplication::activeModalWidget() != nullptr) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    // FindKey looks up which navigator button, if any, owns this key combination.
    if (!TzNavigator::FindKey(QKeySequence(key->keyCombination()), button)) {
        return false;
    }
    // Escape cancels an edit in hand; without one it keeps its meaning for
    // the window.
    return button != TzNavigator::Cancel || source_->Editing();
}

bool AddressDatabaseMode::eventFilter(QObject* watched, QEvent* event) {
    // button is filled in by NavigatorKey and read only when that returns true.
    TzNavigator::Button button{};
    switch (event->type()) {
    case QEvent::Close:
        if (watched == parts_.window && InDatabaseMode()) {
            // The close keeps an edit in hand; one that cannot be written
            // keeps the window open.
            if (!PostPendingEdit()) {
                // Ignoring the event and returning true stops the close, so the window stays open
                // with the edit in hand.
                event->ignore();
                return true;
            }
            // Closing does not pack: marked records stay marked.
            CloseTable();
        }
        break;
    case QEvent::ShortcutOverride:
        // The field takes its keys before any shortcut of the window.
        if (NavigatorKey(watched, event, button)) {
            // Accepting the override makes Qt deliver the key as a KeyPress to the field instead
            // of firing a window shortcut.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (NavigatorKey(watched, event, button)) {
            // The key is consumed so that the field does not act on it as well.
            NavigatorPressed(button);
            return true;
        }
        break;
    case QEvent::FocusOut:
        // Leaving the memo rewrites its four lines in place, which counts as
        // an edit of the entry even when nothing visible changed.
        if (watched == parts_.tzmemoAddress && LeavesField(event) && parts_.entryChanged) {
            parts_.entryChanged();
        }
        break;
    default:
        break;
    }
    // Events not taken above go on to the base class, which does not filter them.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- wiring

AddressDatabaseMode& ConnectAddressDatabaseCommands(TF_Main& main) {
    // Every widget is looked up by object name, and NamedChild stops the program if one is
    // missing. massPrint may be null, which the mode checks.
    DatabaseModeParts parts;
    parts.settings = &main.Settings();
    parts.prompts = &main.UserPrompts();
    parts.window = &main;
    parts.group = NamedChild<QGroupBox>(&main, "GroupBox3");
    parts.btnPaste = NamedChild<QPushButton>(&main, "btnPaste");
    parts.btnClear = NamedChild<QPushButton>(&main, "btnClear");
    parts.btnExit = NamedChild<QPushButton>(&main, "btnExit");
    parts.memoAddress = NamedChild<QPlainTextEdit>(&main, "memoAddress");
    parts.editCity = NamedChild<QLineEdit>(&main, "editCity");
    parts.editState = NamedChild<QLineEdit>(&main, "editState");
    parts.editZip = NamedChild<QLineEdit>(&main, "editZip");
    parts.tzmemoAddress = NamedChild<QPlainTextEdit>(&main, "tzmemoAddress");
    parts.tzeditCity = NamedChild<QLineEdit>(&main, "tzeditCity");
    parts.tzeditState = NamedChild<QLineEdit>(&main, "tzeditState");
    parts.tzeditZip = NamedChild<QLineEdit>(&main, "tzeditZip");
    parts.labelDatabaseName = NamedChild<QLabel>(&main, "labelDatabaseName");
    parts.labelOrder = NamedChild<QLabel>(&main, "labelOrder");
    parts.massPrint = MenuAction(&main, "MIMassPrint");
    // Both handlers capture the window by reference; the mode is the window's child and is
    // destroyed with it.
    parts.entryChanged = [&main] { main.MarkEntryChanged(); };
    QLineEdit* postage = NamedChild<QLineEdit>(&main, "editPostage");
    parts.postageLeft = [&main, postage] { main.FeeFieldExit(postage); };

    auto* mode = new AddressDatabaseMode(std::move(parts), &main);
    mode->setObjectName(QStringLiteral("AddressDatabaseMode"));
    WireMenuAction(&main, "MIReadWriteToDB", [mode] { mode->EnterDatabaseMode(); });
    // The clicked signal drops LeaveDatabaseMode's result, so a refused edit simply leaves the
    // mode on.
    QObject::connect(mode->Parts().btnExit, &QPushButton::clicked, mode,
                     &AddressDatabaseMode::LeaveDatabaseMode);
    ConnectMassPrintCommand(main, *mode);
    // The import hooks are set only when the window has a TextFileCommands child.
    if (auto* textFiles = main.findChild<TextFileCommands*>()) {
        textFiles->beforeImport = [mode] { mode->CloseForImport(); };
        textFiles->afterImport = [mode] { mode->ReopenAfterImport(); };
    }
    return *mode;
}

AddressDatabaseMode* DatabaseModeOf(const TF_Main& main) {
    return main.AddressDatabase();
}

} // namespace vell3
