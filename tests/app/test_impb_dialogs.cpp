// The windows of the two label-number standards: the Mailer Number dialog,
// the Print Bar Code's dialog and the BarCode's menu show the standard in
// force, switch it, take the fields it needs and refuse bad input.

#include "AppTestSupport.h"
#include "CmdMailerNumber.h"
#include "MainFixture.h"
#include "ProfileFile.h"
#include "SettingsFile.h"
#include "dialogs/U_Mailer.h"
#include "dialogs/U_PrintBarCode.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <memory>

using namespace vell3;
using namespace vell3::test;

namespace {

// Every field other than the bar-code mode and the IMpb format keeps the default of AppSettings,
// so each test sets only the fields it needs.
AppSettings ImpbSettings(bool barcode) {
    AppSettings settings;
    settings.PrintBarCode = barcode;
    settings.LabelFormat = "IMpb";
    return settings;
}

// The messages a refusal shows, as the user reads them.
const QString kMidDigits = QStringLiteral("The Mailer ID must be 6 or 9 digits.");
// These texts must match the dialogs' error prompts word for word, because the tests compare
// prompts.calls[0].text against them.
const QString kMidFirst =
    QStringLiteral("A 9-digit Mailer ID begins with 9 and a 6-digit Mailer ID with 0 to 8.");
const QString kStcDigits = QStringLiteral("The service type code must be 3 digits.");
const QString kSerialDigits =
    QStringLiteral("The IMpb serial must be 7 digits with a 9-digit Mailer ID and 10 digits "
                   "with a 6-digit Mailer ID.");
const QString kSerialZero = QStringLiteral(
    "The next IMpb serial must be 1 or more: a serial of all zeros is never printed.");
const QString kFormLength =
    QStringLiteral("The form number must have 22 digits (as scanned: \"420\", the ZIP code "
                   "and the 22 digits).");
const QString kFormCharacters = QStringLiteral("The form number may hold only digits and blanks.");
const QString kFormCheckDigit = QStringLiteral(
    "The check digit of the form number is wrong: compare the number with the form.");

// A settings file written the way the program writes it, loaded back, so
// that the values count as seen in the file.
struct SettingsOnDisk {
    // Each instance has its own sandbox, so the file it writes and reads belongs to one test only.
    Sandbox sandbox;
    AppSettings settings;

    // ProgramFolder is set before Load so that the loaded settings point at this sandbox.
    explicit SettingsOnDisk(const QByteArray& content) {
        sandbox.WriteSettings(content);
        settings.ProgramFolder = sandbox.programFolder().toStdString();
        Load();
    }

    std::string Path() const { return sandbox.settingsFile().toStdString(); }

    // Reads the file into settings. The callback answers false for every string it receives.
    void Load() {
        LoadSettings(settings, Path(), [](const std::string&) { return false; });
    }

    // What the file would hold once the program saved these settings.
    ProfileFile Stored() const {
        // Reads the file as it is now and lays the in-memory settings over it without writing it.
        // This shows which keys a save would add or keep.
        ProfileFile file = ProfileFile::Read(Path());
        StoreSettings(settings, file);
        return file;
    }
};

// Neither file has a LabelFormat key, so both stand for files that never used IMpb. The barcode
// one holds a customer ID and a legacy serial; the pre-printed one holds a 20-digit mailer number.
const QByteArray kLegacyBarcodeFile =
    "[Values]\nPrintBarCode=1\nCustID=12-345-6789\nSerialNum=00000041\n";
const QByteArray kLegacyPreprintedFile =
    "[Values]\nPrintBarCode=0\nIncrement=1\nMailerNum=71123456789000000424\n";

} // namespace

// Each data-driven test pairs a _data table with a body that fetches its columns in the same
// order.
class TestImpbDialogs : public QObject {
    Q_OBJECT

private slots:
    // --------------------------------------------------------- input tables

    // A pre-printed IMpb form's number as typed or scanned: the dialog keeps
    // the 22 digits, or says what is wrong and keeps the dialog open.
    void formNumberInput_data() {
        // typed is what goes into the field, stored is the MailerNum expected after OK, and
        // message is the expected error text. An empty message means the input is accepted.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        const QString number = QStringLiteral("9589071052700123456781");
        QTest::newRow("22 digits") << number << number << QString();
        // The blanks in the printed grouping of four digits are dropped before the length is
        // checked.
        QTest::newRow("grouped as printed")
            << QStringLiteral("9589 0710 5270 0123 4567 81") << number << QString();
        // A scanned form starts with "420" and a five-digit ZIP. The dialog strips those eight
        // characters and keeps the 22 digits.
        QTest::newRow("scanned with ZIP routing")
            << QStringLiteral("42062704") + number << number << QString();
        // With ZIP+4 the prefix grows to twelve characters, and the same 22 digits remain.
        QTest::newRow("scanned with ZIP+4 routing")
            << QStringLiteral("420627041234") + number << number << QString();
        // One digit short or one digit over gives the length message, not the check-digit one.
        QTest::newRow("21 digits") << number.left(21) << QString() << kFormLength;
        QTest::newRow("23 digits") << number + "0" << QString() << kFormLength;
        QTest::newRow("letters") << QStringLiteral("95890710527001234567AB") << QString()
                                 << kFormCharacters;
        // Differs from the valid number only in its last digit, so only the check digit can be at
        // fault.
        QTest::newRow("wrong check digit")
            << QStringLiteral("9589071052700123456782") << QString() << kFormCheckDigit;
        // An empty field counts as the wrong length.
        QTest::newRow("empty") << QString() << QString() << kFormLength;
    }

    void formNumberInput() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        AppSettings settings = ImpbSettings(false);
        // A number already in the settings shows that a refused input leaves MailerNum as it was.
        settings.MailerNum = "9207190235890900038403";
        ScriptedPrompts prompts;
        TF_Mailer dialog(settings, prompts, false);
        // When the input is refused, the callback finds the dialog still open, one Error prompt
        // shown and the focus back in the field. The run then ends as Rejected.
        const int result = RunWith(dialog, [&](QDialog* d) {
            auto* field = Child<QLineEdit>(d, "editFormNum");
            QVERIFY(field->isVisible());
            TypeInto(field, typed);
            Click(d, "btnOK");
            if (!message.isEmpty()) {
                QVERIFY(d->isVisible());
                QCOMPARE(prompts.Kinds(), QStringList{"Error"});
                QCOMPARE(prompts.calls[0].text, message);
                QCOMPARE(d->focusWidget(), field);
            }
        });
        QCOMPARE(result, int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(QString::fromStdString(settings.MailerNum),
                 message.isEmpty() ? stored : QStringLiteral("9207190235890900038403"));
        // Entering a form number never changes the label format.
        QCOMPARE(settings.LabelFormat, std::string("IMpb"));
    }

    // The fields of an office's own IMpb labels, in the Mailer Number dialog
    // and in the Print Bar Code's dialog alike.
    void labelFieldsInput_data() {
        // printBarCodes chooses between the Print Bar Code's dialog and the Mailer Number dialog.
        // startSerial is the IMpbSerial before typing, and focus names the field that should hold
        // the focus after a refusal.
        QTest::addColumn<bool>("printBarCodes");
        QTest::addColumn<QString>("mailerId");
        QTest::addColumn<QString>("serviceType");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("startSerial");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const struct {
            const char* name;
            const char* mailerId;
            const char* serviceType;
            const char* serial;
            const char* startSerial;
            QString message;
            const char* focus;
        } cases[] = {
            {"9-digit MID", "902358909", "071", "0003840", "0003839", {}, ""},
            {"6-digit MID", "123456", "071", "0000012345", "", {}, ""},
            {"first label, serial left empty", "902358909", "071", "", "", {}, ""},
            {"MID of 5 digits", "12345", "071", "0000012345", "", kMidDigits, "editMailerID"},
            {"MID empty", "", "071", "0000012345", "", kMidDigits, "editMailerID"},
            {"9-digit MID not beginning with 9", "123456789", "071", "0000001", "", kMidFirst,
             "editMailerID"},
            {"6-digit MID beginning with 9", "923456", "071", "0000000001", "", kMidFirst,
             "editMailerID"},
            {"STC of 2 digits", "902358909", "71", "0000001", "", kStcDigits, "editServiceType"},
            {"serial of 8 digits", "902358909", "071", "00000001", "", kSerialDigits,
             "editImpbSerial"},
            {"7-digit serial with a 6-digit MID", "123456", "071", "0000001", "", kSerialDigits,
             "editImpbSerial"},
            {"serial of zeros", "902358909", "071", "0000000", "", kSerialZero, "editImpbSerial"},
            // Emptying a serial once labels were printed would start over at 1.
            {"serial emptied after labels", "902358909", "071", "", "0000041", kSerialDigits,
             "editImpbSerial"},
        };
        // Every case runs in both dialogs, so both must apply the same rules and messages.
        for (const bool bars : {false, true}) {
            for (const auto& c : cases) {
                QTest::newRow((QByteArray(bars ? "bar codes: " : "mailer: ") + c.name).constData())
                    << bars << QString::fromLatin1(c.mailerId) << QString::fromLatin1(c.serviceType)
                    << QString::fromLatin1(c.serial) << QString::fromLatin1(c.startSerial)
                    << c.message << QString::fromLatin1(c.focus);
            }
        }
    }

    void labelFieldsInput() {
        QFETCH(bool, printBarCodes);
        QFETCH(QString, mailerId);
        QFETCH(QString, serviceType);
        QFETCH(QString, serial);
        QFETCH(QString, startSerial);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The starting MID and STC are valid, so a refused row can be told apart from one that
        // wrote its input.
        AppSettings settings = ImpbSettings(true);
        settings.MailerID = "902358909";
        settings.ServiceType = "071";
        settings.IMpbSerial = startSerial.toStdString();
        // Kept as a copy so that a refusal can be shown to leave MailerID, ServiceType and
        // IMpbSerial untouched.
        const AppSettings before = settings;
        ScriptedPrompts prompts;
        std::unique_ptr<QDialog> dialog;
        // Both dialogs are held as QDialog, so RunWith and the field lookups work the same way on
        // either.
        if (printBarCodes) {
            dialog = std::make_unique<TF_PrintBarCode>(settings, prompts);
        } else {
            dialog = std::make_unique<TF_Mailer>(settings, prompts, false);
        }
        const int result = RunWith(*dialog, [&](QDialog* d) {
            TypeInto(Child<QLineEdit>(d, "editMailerID"), mailerId);
            TypeInto(Child<QLineEdit>(d, "editServiceType"), serviceType);
            TypeInto(Child<QLineEdit>(d, "editImpbSerial"), serial);
            Click(d, "btnOK");
            if (!message.isEmpty()) {
                QVERIFY(d->isVisible());
                QCOMPARE(prompts.Kinds(), QStringList{"Error"});
                QCOMPARE(prompts.calls[0].text, message);
                QCOMPARE(d->focusWidget()->objectName(), focus);
            }
        });
        // After a refusal the dialog closes as Rejected and none of the three fields changes.
        if (!message.isEmpty()) {
            QCOMPARE(result, int(QDialog::Rejected));
            QCOMPARE(settings.MailerID, before.MailerID);
            QCOMPARE(settings.ServiceType, before.ServiceType);
            QCOMPARE(settings.IMpbSerial, before.IMpbSerial);
            return;
        }
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(settings.MailerID), mailerId);
        QCOMPARE(QString::fromStdString(settings.ServiceType), serviceType);
        // The dialog run on its own stores the serial exactly as typed. For example, 0003840 is
        // stored even when the start was 0003839.
        QCOMPARE(QString::fromStdString(settings.IMpbSerial), serial);
        QCOMPARE(settings.LabelFormat, std::string("IMpb"));
        // The legacy fields stay as they were.
        QCOMPARE(settings.CustID, before.CustID);
        QCOMPARE(settings.SerialNum, before.SerialNum);
    }

    // The fields take digits only, up to their longest length.
    void labelFieldsTakeDigitsOnly() {
        // The filtering happens while typing, before any OK, so no prompt is involved.
        AppSettings settings = ImpbSettings(true);
        ScriptedPrompts prompts;
        TF_Mailer dialog(settings, prompts, false);
        const struct {
            const char* field;
            const char* typed;
            const char* kept;
        } cases[] = {
            {"editMailerID", "9a0235-8909123", "902358909"},
            {"editServiceType", "0x7123", "071"},
            {"editImpbSerial", "00 0003840999", "0000038409"},
        };
        for (const auto& c : cases) {
            auto* edit = Child<QLineEdit>(&dialog, c.field);
            TypeInto(edit, QString::fromLatin1(c.typed));
            QCOMPARE(edit->text(), QString::fromLatin1(c.kept));
        }
    }

    // A scanner types the form's barcode as keys and ends with Enter: the
    // dialog closes with the 22 digits, and the field showed them grouped.
    void scannedFormNumberWithEnter() {
        AppSettings settings = ImpbSettings(false);
        settings.MailerNum = "9207190235890900038403";
        ScriptedPrompts prompts;
        // The third argument is true, as when a print opens the dialog;
        // dialogsShowTheStandardInForce shows that the standard cannot be switched there.
        TF_Mailer dialog(settings, prompts, true);
        QString shown;
        const int result = RunWith(dialog, [&](QDialog* d) {
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            auto* field = Child<QLineEdit>(d, "editFormNum");
            // The stored 22 digits show in groups of four, with two digits left for the last
            // group.
            QCOMPARE(field->text(), QStringLiteral("9207 1902 3589 0900 0384 03"));
            TypeInto(field, QStringLiteral("420627049589071052700123456781"));
            // Connected only after typing, so it captures what the field shows when Return ends
            // the edit.
            QObject::connect(field, &QLineEdit::editingFinished, d,
                             [&shown, field] { shown = field->text(); });
            // Return both finishes the edit and presses the default OK button, which closes the
            // dialog as Accepted.
            QTest::keyClick(field, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // The scanned routing prefix is gone and the number is regrouped in fours.
        QCOMPARE(shown, QStringLiteral("9589 0710 5270 0123 4567 81"));
        QCOMPARE(settings.MailerNum, std::string("9589071052700123456781"));
    }

    // ---------------------------------------------------- the standard shown

    void dialogsShowTheStandardInForce_data() {
        // barcode and impb choose one of four layouts. shown and hidden list the widgets expected
        // visible and not visible, and the first name in shown should hold the focus.
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<bool>("impb");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("legacy barcode")
            << true << false << QStringList{"editCustID", "editSerialNum"}
            << QStringList{"editMailerID", "editServiceType", "editImpbSerial"};
        QTest::newRow("IMpb barcode")
            << true << true << QStringList{"editMailerID", "editServiceType", "editImpbSerial"}
            << QStringList{"editCustID", "editSerialNum"};
        QTest::newRow("legacy pre-printed")
            << false << false << QStringList{"editMailerNum", "rbIncrement"}
            << QStringList{"editFormNum"};
        QTest::newRow("IMpb pre-printed")
            << false << true << QStringList{"editFormNum", "rbIncrement"}
            << QStringList{"editMailerNum"};
    }

    void dialogsShowTheStandardInForce() {
        QFETCH(bool, barcode);
        QFETCH(bool, impb);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        AppSettings settings = ImpbSettings(barcode);
        // Lower-case "impb" must still select IMpb.
        settings.LabelFormat = impb ? "impb" : "Legacy"; // any letter case
        ScriptedPrompts prompts;
        // Opened as from a print: the radios show the standard but are disabled.
        TF_Mailer dialog(settings, prompts, true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(Child<QRadioButton>(&dialog, "rbImpb")->isChecked(), impb);
        QCOMPARE(Child<QRadioButton>(&dialog, "rbLegacy")->isChecked(), !impb);
        // Opened by a print: the standard shows but is not switched there.
        QVERIFY(!Child<QRadioButton>(&dialog, "rbImpb")->isEnabled());
        QVERIFY(!Child<QRadioButton>(&dialog, "rbLegacy")->isEnabled());
        for (const QString& name : shown) {
            QVERIFY2(Child<QWidget>(&dialog, name.toLatin1())->isVisible(), qPrintable(name));
        }
        for (const QString& name : hidden) {
            QVERIFY2(!Child<QWidget>(&dialog, name.toLatin1())->isVisible(), qPrintable(name));
        }
        // OK is the default button, so Enter accepts whichever fields are shown.
        QVERIFY(Child<QPushButton>(&dialog, "btnOK")->isDefault());
        QCOMPARE(dialog.focusWidget()->objectName(), shown.first());

        // Help explains the standard shown.
        Click(&dialog, "btnHelp");
        // IMpb has one help panel for both modes, while the legacy standard has one panel for bar
        // codes and one for mailer numbers.
        const char* panel = impb ? "panelImpb" : (barcode ? "panelBarCode" : "panelMailerNum");
        QVERIFY(Child<QFrame>(&dialog, panel)->isVisible());
        // The dialog grows just enough to end at the bottom edge of the help panel.
        QCOMPARE(dialog.height(),
                 Child<QFrame>(&dialog, panel)->y() + Child<QFrame>(&dialog, panel)->height());
    }

    // Keyboard: Alt+I chooses IMpb, Tab runs through the fields in reading
    // order and reaches the buttons; the switch back shows the legacy fields.
    void keyboardSwitchAndTabOrder() {
        // Default settings start in legacy bar-code mode, so the focus begins in the customer ID.
        AppSettings settings;
        ScriptedPrompts prompts;
        TF_Mailer dialog(settings, prompts, false);
        // Enables the radios and supplies the settings the IMpb side starts from.
        dialog.AllowStandardSwitch(ImpbSettings(true));
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.focusWidget()->objectName(), QStringLiteral("editCustID"));
        QTest::keyClick(&dialog, Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(Child<QRadioButton>(&dialog, "rbImpb")->isChecked());
        QVERIFY(Child<QWidget>(&dialog, "gbImpbBarcode")->isVisible());
        QVERIFY(!Child<QWidget>(&dialog, "gbPrintBarcode")->isVisible());
        QStringList visited;
        // Six tabs from the IMpb standard pass the three IMpb fields and then OK, Cancel and Help,
        // skipping the hidden legacy fields.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"editMailerID", "editServiceType", "editImpbSerial", "btnOK",
                                       "btnCancel", "btnHelp"}));
        // Each field's label takes the focus to it.
        QTest::keyClick(&dialog, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(dialog.focusWidget()->objectName(), QStringLiteral("editServiceType"));
        QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(Child<QRadioButton>(&dialog, "rbLegacy")->isChecked());
        QVERIFY(Child<QWidget>(&dialog, "gbPrintBarcode")->isVisible());
        QVERIFY(!Child<QWidget>(&dialog, "gbImpbBarcode")->isVisible());
    }

    // Help follows a switch of the standard while it shows.
    void helpFollowsTheSwitch() {
        // Pre-printed legacy mode with a 20-digit mailer number opens with the mailer-number help.
        AppSettings settings;
        settings.PrintBarCode = false;
        settings.MailerNum = "71123456789000000424";
        ScriptedPrompts prompts;
        TF_Mailer dialog(settings, prompts, false);
        dialog.AllowStandardSwitch(ImpbSettings(false));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Click(&dialog, "btnHelp");
        QVERIFY(Child<QFrame>(&dialog, "panelMailerNum")->isVisible());
        Child<QRadioButton>(&dialog, "rbImpb")->click();
        // The switch replaces the help panel while help is open, and the height follows the new
        // panel.
        QVERIFY(!Child<QFrame>(&dialog, "panelMailerNum")->isVisible());
        auto* impb = Child<QFrame>(&dialog, "panelImpb");
        QVERIFY(impb->isVisible());
        QCOMPARE(dialog.height(), impb->y() + impb->height());
        // A legacy number is no form number: the field waits for the form's.
        QCOMPARE(Child<QLineEdit>(&dialog, "editFormNum")->text(), QString());
    }

    // ------------------------------------- switching, and what gets saved

    // Options > Mailer Number over a real settings file: the switch and the
    // fields it needs reach the settings only on OK; the sequence of the
    // standard left is as before, the one chosen holds the last number
    // printed; a file that never used IMpb keeps its keys.
    void mailerNumberSwitch_data() {
        // expected entries are field=value pairs checked in the settings after the command, and
        // keysAbsent lists keys a save must not add to the Values section.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("choose");  // the standard chosen: IMpb
        QTest::addColumn<bool>("confirm"); // OK, else Cancel
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("expected"); // field=value after
        QTest::addColumn<QStringList>("keysAbsent");
        // Confirming the legacy standard writes no IMpb key and no LabelFormat key into the file;
        // in memory LabelFormat reads Legacy.
        QTest::newRow("legacy kept: no new keys")
            << kLegacyBarcodeFile << false << true << QStringList{}
            << QStringList{"LabelFormat=Legacy", "SerialNum=00000041", "IMpbSerial="}
            << QStringList{"LabelFormat", "MailerID", "ServiceType", "IMpbSerial"};
        // Cancel throws away both the switch and the typed fields.
        QTest::newRow("legacy to IMpb, cancelled")
            << kLegacyBarcodeFile << true << false
            << QStringList{"editMailerID=902358909", "editServiceType=071",
                           "editImpbSerial=0003840"}
            << QStringList{"LabelFormat=Legacy", "SerialNum=00000041", "MailerID=", "IMpbSerial="}
            << QStringList{"LabelFormat", "MailerID", "ServiceType", "IMpbSerial"};
        // The typed next serial 0003840 is stored as 0003839, the last number printed. The legacy
        // SerialNum stays 00000041.
        QTest::newRow("legacy to IMpb, barcode")
            << kLegacyBarcodeFile << true << true
            << QStringList{"editMailerID=902358909", "editServiceType=071",
                           "editImpbSerial=0003840"}
            << QStringList{"LabelFormat=IMpb", "SerialNum=00000041", "MailerID=902358909",
                           "ServiceType=071", "IMpbSerial=0003839"}
            << QStringList{};
        // An empty serial stays empty, so the first IMpb label starts from the beginning.
        QTest::newRow("legacy to IMpb, first label")
            << kLegacyBarcodeFile << true << true
            << QStringList{"editMailerID=123456", "editServiceType=071", "editImpbSerial="}
            << QStringList{"LabelFormat=IMpb", "SerialNum=00000041", "MailerID=123456",
                           "IMpbSerial="}
            << QStringList{};
        // Going back to legacy keeps the IMpb fields, so a later switch to IMpb finds them again.
        QTest::newRow("IMpb back to legacy")
            << QByteArray(kLegacyBarcodeFile + "LabelFormat=IMpb\nMailerID=902358909\n"
                                               "ServiceType=071\nIMpbSerial=0003840\n")
            << false << true << QStringList{}
            << QStringList{"LabelFormat=Legacy", "SerialNum=00000041", "IMpbSerial=0003840",
                           "MailerID=902358909"}
            << QStringList{};
        // The scanned form is stripped of its prefix and stored as the number before it. Only
        // LabelFormat and MailerNum change, and no bar-code key is added.
        QTest::newRow("legacy to IMpb, pre-printed, scanned")
            << kLegacyPreprintedFile << true << true
            << QStringList{"editFormNum=420627049589071052700123456798"}
            << QStringList{"LabelFormat=IMpb", "MailerNum=9589071052700123456781"}
            << QStringList{"MailerID", "ServiceType", "IMpbSerial"};
        // The legacy number typed is likewise stored as the number printed before it,
        // 71123456789000000416.
        QTest::newRow("IMpb pre-printed back to legacy")
            << QByteArray("[Values]\nPrintBarCode=0\nIncrement=1\nLabelFormat=IMpb\n"
                          "MailerNum=9589071052700123456781\n")
            << false << true << QStringList{"editMailerNum=71123456789000000424"}
            << QStringList{"LabelFormat=Legacy", "MailerNum=71123456789000000416"} << QStringList{};
    }

    void mailerNumberSwitch() {
        QFETCH(QByteArray, file);
        QFETCH(bool, choose);
        QFETCH(bool, confirm);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, keysAbsent);
        SettingsOnDisk disk(file);
        ScriptedPrompts prompts;
        QWidget parent;
        ModalDriver driver;
        driver.Expect("TF_Mailer", [&](QDialog* d) {
            Child<QRadioButton>(d, choose ? "rbImpb" : "rbLegacy")->click();
            for (const QString& entry : typed) {
                const QStringList parts = entry.split('=');
                TypeInto(Child<QLineEdit>(d, parts[0].toLatin1()), parts[1]);
            }
            Click(d, confirm ? "btnOK" : "btnCancel");
        });
        // The command returns true only on OK. It reads and writes the file at disk.Path().
        const bool ok = RunMailerNumberCommand(disk.settings, prompts, &parent, disk.Path());
        QVERIFY(driver.Done());
        QCOMPARE(ok, confirm);
        // No switch asks for confirmation or shows an error.
        QCOMPARE(prompts.Kinds(), QStringList{});
        // Maps each key name to its settings member, so expected entries can be checked by name.
        const std::map<QString, std::string AppSettings::*> fields = {
            {"LabelFormat", &AppSettings::LabelFormat}, {"SerialNum", &AppSettings::SerialNum},
            {"MailerNum", &AppSettings::MailerNum},     {"MailerID", &AppSettings::MailerID},
            {"ServiceType", &AppSettings::ServiceType}, {"IMpbSerial", &AppSettings::IMpbSerial}};
        for (const QString& entry : expected) {
            const QStringList parts = entry.split('=');
            QCOMPARE(QString::fromStdString(disk.settings.*fields.at(parts[0])), parts[1]);
        }
        const ProfileFile stored = disk.Stored();
        for (const QString& key : keysAbsent) {
            QVERIFY2(!stored.Get("Values", key.toStdString()).has_value(), qPrintable(key));
        }
        // When keys may be added, the stored LabelFormat must equal the one in memory; "absent"
        // would fail that comparison.
        if (keysAbsent.isEmpty()) {
            QCOMPARE(stored.Get("Values", "LabelFormat").value_or("absent"),
                     disk.settings.LabelFormat);
        }
    }

    // The command shows the number the settings file holds now, not the
    // one this program read at its start: another program printed since.
    void mailerNumberShowsTheSavedNumber_data() {
        // file is loaded at the start, and later overwrites it on disk afterwards. shown is what
        // the field must show: the saved number's successor, for example 00000050 shown as
        // 00000051.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("legacy serial")
            << kLegacyBarcodeFile
            << QByteArray("[Values]\nPrintBarCode=1\nCustID=12-345-6789\nSerialNum=00000050\n")
            << "editSerialNum"
            << "00000051";
        const QByteArray impb = "[Values]\nPrintBarCode=1\nLabelFormat=IMpb\nMailerID=902358909\n"
                                "ServiceType=071\nIMpbSerial=";
        QTest::newRow("IMpb serial") << impb + "0003840\n"
                                     << impb + "0003900\n"
                                     << "editImpbSerial"
                                     << "0003901";
        const QByteArray forms = "[Values]\nPrintBarCode=0\nIncrement=1\nLabelFormat=IMpb\n"
                                 "MailerNum=";
        QTest::newRow("IMpb form") << forms + "9589071052700123456781\n"
                                   << forms + "9589071052700123456798\n"
                                   << "editFormNum"
                                   << "9589 0710 5270 0123 4568 04";
    }

    void mailerNumberShowsTheSavedNumber() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, later);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        SettingsOnDisk disk(file);
        // The settings in memory still hold the first file, so the field can only show the later
        // value if the command reads the file again.
        disk.sandbox.WriteSettings(later);
        ScriptedPrompts prompts;
        QWidget parent;
        QString seen;
        ModalDriver driver;
        driver.Expect("TF_Mailer", [&](QDialog* d) {
            seen = Child<QLineEdit>(d, field.toLatin1())->text();
            Click(d, "btnCancel");
        });
        RunMailerNumberCommand(disk.settings, prompts, &parent, disk.Path());
        QVERIFY(driver.Done());
        QCOMPARE(seen, shown);
    }

    // Print Bar Codes: the standard shows, can be switched there, and the
    // switch and the IMpb fields are taken over only on OK.
    void printBarCodeDialogSwitch_data() {
        // One row per button, since the switch and fields must apply on OK and be dropped on
        // Cancel.
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void printBarCodeDialogSwitch() {
        QFETCH(bool, confirm);
        AppSettings settings;
        settings.CustID = "12-345-6789";
        settings.SerialNum = "00000042";
        AppSettings other = ImpbSettings(true);
        other.MailerID = "902358909";
        other.ServiceType = "071";
        other.IMpbSerial = "0003840";
        ScriptedPrompts prompts;
        TF_PrintBarCode dialog(settings, prompts);
        // Before AllowStandardSwitch the IMpb radio is disabled, just as when a print opens the
        // Mailer Number dialog.
        QVERIFY(!Child<QRadioButton>(&dialog, "rbImpb")->isEnabled());
        dialog.AllowStandardSwitch(other);
        const int result = RunWith(dialog, [&](QDialog* d) {
            QVERIFY(Child<QRadioButton>(d, "rbLegacy")->isChecked());
            QVERIFY(Child<QWidget>(d, "editSerialNum")->isVisible());
            QVERIFY(!Child<QWidget>(d, "editImpbSerial")->isVisible());
            Child<QRadioButton>(d, "rbImpb")->click();
            QVERIFY(Child<QWidget>(d, "editImpbSerial")->isVisible());
            QVERIFY(!Child<QWidget>(d, "editSerialNum")->isVisible());
            // The IMpb serial shown after the switch comes from the other settings, not from the
            // dialog's own.
            QCOMPARE(Child<QLineEdit>(d, "editImpbSerial")->text(), QStringLiteral("0003840"));
            TypeInto(Child<QLineEdit>(d, "editImpbSerial"), QStringLiteral("0003850"));
            Child<QSpinBox>(d, "editNumLabels")->setValue(3);
            Click(d, confirm ? "btnOK" : "btnCancel");
        });
        QCOMPARE(result, int(confirm ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(settings.LabelFormat, std::string(confirm ? "IMpb" : "Legacy"));
        QCOMPARE(settings.MailerID, std::string(confirm ? "902358909" : ""));
        QCOMPARE(settings.ServiceType, std::string(confirm ? "071" : ""));
        QCOMPARE(settings.IMpbSerial, std::string(confirm ? "0003850" : ""));
        // The label count reaches the settings only on OK, and stays 0 on Cancel.
        QCOMPARE(settings.BarCodeLabelCount, confirm ? 3 : 0);
        // The legacy serial and customer ID stay the same whichever button ends the dialog.
        QCOMPARE(settings.SerialNum, std::string("00000042"));
        QCOMPARE(settings.CustID, std::string("12-345-6789"));
    }

    // File > Print Bar Codes shows the serial the settings file holds now,
    // offers the switch of the standard, and Cancel keeps everything.
    void printBarCodesShowsTheSavedSerial() {
        MainFixture f;
        QVERIFY(f.Start());
        // Written after the start, so the menu command must read the file again to show 00000051.
        f.sandbox.WriteSettings(kQuietSettings + "SerialNum=00000050\n");
        // A scripted yes is ready should the command ask for confirmation.
        f.prompts.confirmAnswers = {true};
        ModalDriver driver;
        driver.Expect("TF_PrintBarCode", [](QDialog* d) {
            QCOMPARE(Child<QLineEdit>(d, "editSerialNum")->text(), QStringLiteral("00000051"));
            QVERIFY(Child<QRadioButton>(d, "rbImpb")->isEnabled());
            Child<QRadioButton>(d, "rbImpb")->click();
            TypeInto(Child<QLineEdit>(d, "editMailerID"), QStringLiteral("902358909"));
            Click(d, "btnCancel");
        });
        f.window->findChild<QAction*>("MIPrintBarCodes")->trigger();
        QVERIFY(driver.Done());
        // Cancel still leaves the file's serial in memory, but the switch to IMpb and the typed
        // MID are dropped.
        QCOMPARE(f.settings.SerialNum, std::string("00000050"));
        QCOMPARE(f.settings.LabelFormat, std::string("Legacy"));
        QCOMPARE(f.settings.MailerID, std::string());
    }

    // The help file explains both standards, why the legacy one is retired
    // and what privately printed IMpb labels need.
    void helpExplainsTheStandards() {
        QFile file(QStringLiteral(VELL3_TEST_HELP));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        document.setHtml(QString::fromUtf8(file.readAll()));
        // simplified() folds the HTML's line breaks and runs of blanks into single spaces, so the
        // phrases match across breaks.
        const QString text = document.toPlainText().simplified();
        // Each phrase must appear in the plain text, and a failure names the phrase that was
        // missing.
        for (const char* expected :
             {"Two standards of label numbers: Legacy and IMpb", "22 January 2023",
              "IMpb noncompliance fee", "9589 0710 5270 0123 4567 81", "scan the form's bar code",
              "Mailer ID (6 or 9 digits", "USPS's approval of the printed form",
              "electronic shipping file"}) {
            QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
        }
    }

    // ------------------------------------------------------ the BarCode's menu

    // The menu marks the standard in force; choosing the other opens the
    // Mailer Number dialog with it, and the mark moves only on OK.
    void barCodesMenuSwitch_data() {
        // OK moves the menu mark and Cancel leaves it where it was.
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void barCodesMenuSwitch() {
        QFETCH(bool, confirm);
        MainFixture f;
        QVERIFY(f.Start());
        // A fresh start uses the legacy standard, so its item starts checked.
        auto* legacy = f.window->findChild<QAction*>("LegacyNumbersMI");
        auto* impb = f.window->findChild<QAction*>("ImpbNumbersMI");
        QCOMPARE(legacy->text(), QStringLiteral("&Legacy Numbers (20 digits)"));
        QCOMPARE(impb->text(), QStringLiteral("&IMpb Numbers (22 digits)"));
        QVERIFY(legacy->isChecked());
        QVERIFY(!impb->isChecked());
        const QStringList promptsBefore = f.prompts.Kinds();
        ModalDriver driver;
        // The dialog opens already set to IMpb, with the focus in the MID field.
        driver.Expect("TF_Mailer", [&](QDialog* d) {
            QVERIFY(Child<QRadioButton>(d, "rbImpb")->isChecked());
            QVERIFY(Child<QWidget>(d, "editMailerID")->isVisible());
            QCOMPARE(d->focusWidget()->objectName(), QStringLiteral("editMailerID"));
            TypeInto(Child<QLineEdit>(d, "editMailerID"), QStringLiteral("902358909"));
            TypeInto(Child<QLineEdit>(d, "editServiceType"), QStringLiteral("071"));
            Click(d, confirm ? "btnOK" : "btnCancel");
        });
        impb->trigger();
        QVERIFY(driver.Done());
        // Triggering a checkable action normally toggles it, so these checks show the mark follows
        // the dialog's result rather than the click.
        QCOMPARE(impb->isChecked(), confirm);
        QCOMPARE(legacy->isChecked(), !confirm);
        QCOMPARE(UsesImpbNumbers(f.settings), confirm);
        QCOMPARE(f.settings.MailerID, std::string(confirm ? "902358909" : ""));
        // The switch adds no message prompt.
        QCOMPARE(f.prompts.Kinds(), promptsBefore);

        // Choosing the standard in force asks nothing.
        ModalDriver none;
        (confirm ? impb : legacy)->trigger();
        // No dialog opened for the standard already in force, and the settings stay as they were.
        QCOMPARE(none.Seen(), QStringList{});
        QCOMPARE(UsesImpbNumbers(f.settings), confirm);
    }

    // A mark set elsewhere (the Print Bar Code's dialog) shows when the
    // menu opens.
    void barCodesMenuFollowsTheSettings() {
        MainFixture f;
        QVERIFY(f.Start());
        // Changes the setting behind the menu's back, as the Print Bar Code's dialog can.
        f.settings.LabelFormat = "IMpb";
        auto* menu = f.window->findChild<QMenu*>("BarCodes1");
        // Emitting aboutToShow is what makes the menu recheck its items from the settings.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QVERIFY(f.window->findChild<QAction*>("ImpbNumbersMI")->isChecked());
    }
};

QTEST_MAIN(TestImpbDialogs)
#include "test_impb_dialogs.moc"
