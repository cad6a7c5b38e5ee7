#include "Prompts.h"

#include "dialogs/U_AskThreeWay.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

namespace vell3 {

namespace {

// The program's messages carry file names and user texts, which must show as
// they are, never be taken for markup. Enter answers with the default button
// (the first, as on the boxes the program was made for) while the focus is on
// none of the others.
QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Qt's own file dialog (not a desktop's) lists files in columns that keep the
// width they had whatever they hold: here each column takes the width of its
// content whenever the listing changes, so that names, sizes and dates show
// whole.
void SizeColumnsToContents(QFileDialog& dialog) {
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (tree == nullptr || tree->model() == nullptr) {
        return;
    }
    auto* settle = new QTimer(tree);
    settle->setSingleShot(true);
    settle->setInterval(0);
    QObject::connect(settle, &QTimer::timeout, tree, [tree] {
        for (int column = 0; column < tree->header()->count(); ++column) {
            if (!tree->isColumnHidden(column)) {
                tree->resizeColumnToContents(column);
            }
        }
    });
    const auto later = [settle] { settle->start(); };
    QAbstractItemModel* model = tree->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, settle, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, settle, later);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, settle, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, settle, later);
    QObject::connect(tree, &QTreeView::expanded, settle, later);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, settle, later);
    later();
}

// The file chosen in a dialog; an empty text when cancelled. The name is the
// one the dialog accepted: asked afterwards, it may give the name it was
// opened with again when its listing came in while it asked its own question.
QString RunFileDialog(QFileDialog& dialog) {
    SizeColumnsToContents(dialog);
    QString chosen;
    QObject::connect(&dialog, &QFileDialog::fileSelected,
                     [&chosen](const QString& file) { chosen = file; });
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return chosen;
}

} // namespace

void WidgetPrompts::Information(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok,
            QMessageBox::Ok);
}

void WidgetPrompts::Error(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
            QMessageBox::Ok);
}

bool WidgetPrompts::ConfirmYesNo(QWidget* parent, const QString& text) {
    return ShowBox(parent, QMessageBox::Question, QStringLiteral("Confirm"), text,
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

Prompts::Answer WidgetPrompts::ConfirmYesNoCancel(QWidget* parent, const QString& text) {
    switch (ShowBox(parent, QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool WidgetPrompts::ConfirmOkCancel(QWidget* parent, const QString& text) {
    return ShowBox(parent, QMessageBox::Question, QStringLiteral("Confirm"), text,
                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

void WidgetPrompts::Halted(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Critical, QStringLiteral("Program halted."), text, QMessageBox::Ok,
            QMessageBox::Ok);
}

int WidgetPrompts::AskThreeWay(QWidget* parent, const QString& title, const QString& message,
                               const QStringList& captions) {
    TF_AskThreeWay box(title, message, captions, parent);
    return box.Run();
}

bool WidgetPrompts::PrinterSetup(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool WidgetPrompts::OutputOptions(QWidget* parent, QPrinter& printer, int pageCount) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("OutputOptions"));
    dialog.setWindowTitle(QStringLiteral("Output Options"));
    // The printer is the only destination: no print to file, no preview.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

QString WidgetPrompts::OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setObjectName(QStringLiteral("OpenFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog);
}

QString WidgetPrompts::SaveFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter, ExistingFile existing) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, existing == ExistingFile::CommandDecides);
    return RunFileDialog(dialog);
}

QString WidgetPrompts::OpenOrNewFileName(QWidget* parent, const QString& title,
                                         const QString& folder, const QString& filter,
                                         const QString& defaultSuffix) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setObjectName(QStringLiteral("OpenFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    return RunFileDialog(dialog);
}

void WidgetPrompts::OpenUrl(const QUrl& url) {
    // Failures are the desktop's to report; the program shows nothing of its own.
    QDesktopServices::openUrl(url);
}

} // namespace vell3
