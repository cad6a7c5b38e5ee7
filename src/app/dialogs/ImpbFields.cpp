#include "ImpbFields.h"

#include "ImpbNumber.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace vell3 {

namespace {

constexpr int kMailerIdMaxDigits = 9;
constexpr int kServiceTypeDigits = 3;
constexpr int kSerialMaxDigits = 10;

QLineEdit* DigitsEdit(QWidget* parent, const QString& name, int maxDigits, const QString& hint) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxDigits);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxDigits)), edit));
    edit->setToolTip(hint);
    edit->setMinimumWidth(96);
    return edit;
}

void AddRow(QWidget* parent, QGridLayout* grid, int row, const char* labelName,
            const QString& caption, QLineEdit* edit) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setBuddy(edit);
    label->setToolTip(edit->toolTip());
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
}

std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

QString Message(ImpbError error) {
    const std::string_view text = ImpbErrorMessage(error);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ImpbNumberEdits AddImpbNumberRows(QWidget* parent, QGridLayout* grid, int firstRow,
                                  const AppSettings& settings, const std::string& serial) {
    ImpbNumberEdits edits;
    edits.mailerId =
        DigitsEdit(parent, QStringLiteral("editMailerID"), kMailerIdMaxDigits,
                   QStringLiteral("The Mailer ID USPS assigned to your office: 6 or 9 digits"));
    edits.serviceType =
        DigitsEdit(parent, QStringLiteral("editServiceType"), kServiceTypeDigits,
                   QStringLiteral("The 3-digit service type code of your labels, from USPS's "
                                  "list of IMpb service type codes"));
    edits.serial = DigitsEdit(parent, QStringLiteral("editImpbSerial"), kSerialMaxDigits,
                              QStringLiteral("7 digits with a 9-digit Mailer ID, 10 digits with "
                                             "a 6-digit Mailer ID"));
    AddRow(parent, grid, firstRow, "lblMailerID", QStringLiteral("&Mailer ID"), edits.mailerId);
    AddRow(parent, grid, firstRow + 1, "lblServiceType", QStringLiteral("Service &Type Code"),
           edits.serviceType);
    AddRow(parent, grid, firstRow + 2, "lblImpbSerial", QStringLiteral("IMpb Se&rial Number"),
           edits.serial);
    edits.mailerId->setText(QString::fromStdString(settings.MailerID));
    edits.serviceType->setText(QString::fromStdString(settings.ServiceType));
    edits.serial->setText(QString::fromStdString(serial));
    return edits;
}

std::optional<FieldProblem> CheckImpbNumberEdits(const ImpbNumberEdits& edits,
                                                 bool emptySerialAllowed) {
    const std::string mailerId = Text(edits.mailerId);
    const std::string serviceType = Text(edits.serviceType);
    std::string serial = Text(edits.serial);
    const auto length = ImpbSerialLength(mailerId);
    if (const auto* error = std::get_if<ImpbError>(&length)) {
        return FieldProblem{Message(*error), edits.mailerId};
    }
    if (serial.empty() && emptySerialAllowed) {
        // Checks the Mailer ID and service type code with a serial of the
        // right width.
        serial.assign(std::get<std::size_t>(length), '1');
    }
    const ImpbResult number = BuildImpbNumber(mailerId, serviceType, serial);
    if (!number) {
        QLineEdit* field = edits.serial;
        if (number.Error() == ImpbError::ServiceTypeDigits) {
            field = edits.serviceType;
        } else if (number.Error() == ImpbError::MailerIdDigits ||
                   number.Error() == ImpbError::MailerIdFirstDigit) {
            field = edits.mailerId;
        }
        return FieldProblem{Message(number.Error()), field};
    }
    if (std::all_of(serial.begin(), serial.end(), [](char c) { return c == '0'; })) {
        return FieldProblem{Message(ImpbError::SerialBelowFirst), edits.serial};
    }
    return std::nullopt;
}

void StoreImpbNumberEdits(const ImpbNumberEdits& edits, AppSettings& settings) {
    settings.MailerID = Text(edits.mailerId);
    settings.ServiceType = Text(edits.serviceType);
    settings.IMpbSerial = Text(edits.serial);
}

} // namespace vell3
