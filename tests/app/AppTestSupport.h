#pragma once

#include "AppSettings.h"
#include "Prompts.h"
#include "U_Main.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace vell3::test {

// Records every prompt and answers from a script.
class ScriptedPrompts : public Prompts {
public:
    struct Call {
        QString kind;
        QString title;
        QString text;
        QStringList captions;
        bool underHourglass = false; // an override cursor stood when it showed
        // A save dialog: the command, not the dialog, decides about an
        // existing file.
        bool commandDecides = false;
    };

    std::deque<int> threeWayAnswers;
    std::deque<bool> confirmAnswers;
    std::deque<Answer> confirmThreeAnswers;
    std::deque<QString> fileAnswers;
    bool acceptPrinterSetup = true;
    bool acceptOutputOptions = true;
    // What the user chooses in Printer Setup or "Output Options" on the
    // printer the dialog was given, when set.
    std::function<void(QPrinter&)> printerSetupChoice;
    std::function<void(QPrinter&)> outputOptionsChoice;
    // The real open and save dialogs (named "OpenFileDialog" and
    // "SaveFileDialog") instead of fileAnswers; the calls are still recorded.
    bool realFileDialogs = false;
    QList<Call> calls;
    QList<QUrl> openedUrls;

    void Information(QWidget*, const QString& text) override {
        Record({QStringLiteral("Information"), QStringLiteral("Information"), text, {}});
    }
    void Error(QWidget*, const QString& text) override {
        Record({QStringLiteral("Error"), QStringLiteral("Error"), text, {}});
    }
    bool ConfirmYesNo(QWidget*, const QString& text) override {
        Record({QStringLiteral("Confirm"), QStringLiteral("Confirm"), text, {}});
        return Pop(confirmAnswers, false);
    }
    bool ConfirmOkCancel(QWidget*, const QString& text) override {
        Record({QStringLiteral("ConfirmOkCancel"), QStringLiteral("Confirm"), text, {}});
        return Pop(confirmAnswers, false);
    }
    Answer ConfirmYesNoCancel(QWidget*, const QString& text) override {
        Record({QStringLiteral("Confirm"), QStringLiteral("Confirm"), text, {}});
        return Pop(confirmThreeAnswers, Answer::Cancel);
    }
    QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) override {
        Record({QStringLiteral("OpenFile"), title, {}, {}});
        if (realFileDialogs) {
            return WidgetPrompts().OpenFileName(parent, title, folder, filter);
        }
        return Pop(fileAnswers, QString());
    }
    QString OpenOrNewFileName(QWidget* parent, const QString& title, const QString& folder,
                              const QString& filter, const QString& defaultSuffix) override {
        Record({QStringLiteral("OpenFile"), title, folder, {}});
        if (realFileDialogs) {
            return WidgetPrompts().OpenOrNewFileName(parent, title, folder, filter, defaultSuffix);
        }
        return Pop(fileAnswers, QString());
    }
    // The save dialog's call keeps the folder or file name it proposed as its text.
    QString SaveFileName(QWidget* parent, const QString& title, const QString& proposed,
                         const QString& filter, ExistingFile existing) override {
        Call call{QStringLiteral("SaveFile"), title, proposed, {}};
        call.commandDecides = existing == ExistingFile::CommandDecides;
        Record(std::move(call));
        if (realFileDialogs) {
            return WidgetPrompts().SaveFileName(parent, title, proposed, filter, existing);
        }
        return Pop(fileAnswers, QString());
    }
    void Halted(QWidget*, const QString& text) override {
        Record({QStringLiteral("Halted"), QStringLiteral("Program halted."), text, {}});
    }
    int AskThreeWay(QWidget*, const QString& title, const QString& message,
                    const QStringList& captions) override {
        Record({QStringLiteral("AskThreeWay"), title, message, captions});
        return Pop(threeWayAnswers, 2);
    }
    bool PrinterSetup(QWidget*, QPrinter& printer) override {
        Record({QStringLiteral("PrinterSetup"), {}, {}, {}});
        if (printerSetupChoice) {
            printerSetupChoice(printer);
        }
        return acceptPrinterSetup;
    }
    bool OutputOptions(QWidget*, QPrinter& printer, int pageCount) override {
        Record({QStringLiteral("OutputOptions"),
                QStringLiteral("Output Options"),
                QString::number(pageCount),
                {}});
        if (outputOptionsChoice) {
            outputOptionsChoice(printer);
        }
        return acceptOutputOptions;
    }
    void OpenUrl(const QUrl& url) override { openedUrls.append(url); }

    // The kinds of the calls that showed under the hourglass: none may.
    QStringList ShownUnderHourglass() const {
        QStringList kinds;
        for (const Call& call : calls) {
            if (call.underHourglass) {
                kinds.append(call.kind);
            }
        }
        return kinds;
    }

    QStringList Kinds() const {
        QStringList kinds;
        for (const Call& call : calls) {
            kinds.append(call.kind);
        }
        return kinds;
    }

private:
    void Record(Call call) {
        call.underHourglass = QGuiApplication::overrideCursor() != nullptr;
        calls.append(std::move(call));
    }

    template <typename T> static T Pop(std::deque<T>& queue, T fallback) {
        if (queue.empty()) {
            return fallback;
        }
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

// Answers modal dialogs as they open, in order: each step waits for the
// dialog of its object name to become the active modal widget.
class ModalDriver {
public:
    using Step = std::function<void(QDialog*)>;

    ModalDriver() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    void Expect(const QString& objectName, Step step) {
        steps_.emplace_back(objectName, std::move(step));
    }

    bool Done() const { return steps_.empty(); }
    QStringList Seen() const { return seen_; }

private:
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A progress window asks nothing; the test reaches it itself.
        if (dialog == nullptr || dialog == handled_ || !dialog->isVisible() ||
            qobject_cast<QProgressDialog*>(dialog) != nullptr) {
            return;
        }
        handled_ = dialog;
        seen_.append(dialog->objectName());
        if (steps_.empty() || steps_.front().first != dialog->objectName()) {
            // An unexpected dialog: close it so that the test fails instead of hanging.
            dialog->reject();
            return;
        }
        Step step = std::move(steps_.front().second);
        steps_.pop_front();
        const QPointer<QDialog> guard(dialog);
        step(dialog);
        // A failed check returns early: never leave the dialog open.
        if (guard && guard->isVisible()) {
            guard->reject();
        }
    }

    QTimer timer_;
    std::deque<std::pair<QString, Step>> steps_;
    QStringList seen_;
    // Cleared when the dialog goes, so that the next one, perhaps at the same
    // address, counts as new.
    QPointer<QDialog> handled_;
};

// Chooses a file in Qt's own file dialog as the user does: once its folder
// is listed, types the name and accepts. A question the dialog then asks of
// its own is noted and answered No (the dialog stays open, and the
// ModalDriver closes it as cancelled).
class FileDialogChoice {
public:
    FileDialogChoice() {
        watch_.setInterval(10);
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                watch_.stop();
                questions.append(box->text());
                box->button(QMessageBox::No)->click();
            }
        });
    }

    void Choose(QDialog* dialog, const QString& name) {
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QTRY_VERIFY(tree != nullptr && tree->model()->rowCount(tree->rootIndex()) > 0);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit != nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, name);
        watch_.start();
        dialog->accept();
        watch_.stop();
    }

    QStringList questions;

private:
    QTimer watch_;
};

template <typename T> T* Child(QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) {
        qFatal("no child %s", name);
    }
    return child;
}

// The named widget that holds the focus (a spin box or combo box for the
// line edit inside it).
inline QString FocusName() {
    QWidget* widget = QApplication::focusWidget();
    while (widget != nullptr &&
           (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_"))) {
        widget = widget->parentWidget();
    }
    return widget != nullptr ? widget->objectName() : QString();
}

// The widgets Tab visits from the one that holds the focus, until it comes
// round to it again.
inline QStringList TabChain() {
    const QString first = FocusName();
    QStringList chain{first};
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString name = FocusName();
        if (name == first) {
            break;
        }
        chain.append(name);
    }
    return chain;
}

inline void Click(QObject* parent, const char* name) {
    QTest::mouseClick(Child<QPushButton>(parent, name), Qt::LeftButton);
}

// A program folder and a settings file of the test's own.
struct Sandbox {
    QTemporaryDir dir;
    QString programFolder() const { return dir.path() + QStringLiteral("/program/"); }
    QString settingsFile() const { return dir.path() + QStringLiteral("/config/vell3.ini"); }

    Sandbox() {
        QDir().mkpath(programFolder());
        QDir().mkpath(dir.path() + QStringLiteral("/config"));
    }

    void WriteSettings(const QByteArray& content) const {
        QFile file(settingsFile());
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write settings");
        }
        file.write(content);
    }

    QByteArray ReadSettings() const {
        QFile file(settingsFile());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return file.readAll();
    }

    MainSetup Setup() const {
        return MainSetup{programFolder().toStdString(), settingsFile().toStdString(), nullptr};
    }
};

// Settings under which the first show asks nothing.
inline const QByteArray kQuietSettings = "[Type]\nCompany=Ambervale\nBarCodeApp=0\n"
                                         "[YourAddress]\nLine1=Acme Legal LLP\n"
                                         "Line2=400 Oak Avenue\nCity=Dayton\nState=OH\n"
                                         "Zip=45402\n[Values]\nCustID=12-345-6789\n";

// Runs a dialog modally with `act` applied once it is open; the exec() result.
inline int RunWith(QDialog& dialog, const std::function<void(QDialog*)>& act) {
    QTimer::singleShot(0, &dialog, [&dialog, act] {
        act(&dialog);
        // A failed check returns early: never leave the dialog open.
        if (dialog.isVisible()) {
            dialog.reject();
        }
    });
    return dialog.exec();
}

// Replaces a field's text by keys, as the user or a scanner types them.
inline void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace vell3::test
