/*
 * Edits the sender's name and address held in the settings. The constructor builds a group with a
 * memo for the name and street lines and a row for city, state and ZIP, above OK and Cancel, and
 * then fills the fields from the settings' sender values. accept() writes the fields back, so the
 * settings change only on OK. A cancelled dialog leaves them as they were.
 */
#include "U_YourAddress.h"

#include "EntryFields.h"
#include "Widgets.h"
#include "Zip.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vell3 {

TF_YourAddress::TF_YourAddress(AppSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    SetUpModalDialog(this, "TF_YourAddress", QStringLiteral("Your Name and Address"));

    auto* group = new QGroupBox(QStringLiteral("Enter your Name and Address"), this);
    group->setObjectName(QStringLiteral("GroupBox4"));

    memoYourAddress_ = MakeAddressMemo(group, QStringLiteral("memoYourAddress"), QSize(264, 60));
    editYourCity_ = MakeLineEdit(group, QStringLiteral("editYourCity"), kCityMaxLength);
    editYourState_ = MakeLineEdit(group, QStringLiteral("editYourState"), kStateMaxLength);
    editYourZip_ = MakeZipEdit(group, QStringLiteral("editYourZip"));

    // City, state and ZIP share one row, with widths in the ratio 3 : 1 : 2.
    auto* cityRow = new QHBoxLayout;
    cityRow->addWidget(editYourCity_, 3);
    cityRow->addWidget(editYourState_, 1);
    cityRow->addWidget(editYourZip_, 2);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(memoYourAddress_);
    groupLayout->addLayout(cityRow);

    auto* buttons = MakeOkCancelRow(this, ButtonRow::Right);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    resize(303, 181);
    SetTabOrderOf({memoYourAddress_, editYourCity_, editYourState_, editYourZip_,
                   findChild<QPushButton*>(QStringLiteral("btnOK")),
                   findChild<QPushButton*>(QStringLiteral("btnCancel"))});

    // Opening: the saved lines without the empty ones, so later lines move up.
    QStringList lines;
    for (const std::string* line :
         {&settings_.YourLine1, &settings_.YourLine2, &settings_.YourLine3, &settings_.YourLine4}) {
        if (!line->empty()) {
            lines.append(QString::fromStdString(*line));
        }
    }
    memoYourAddress_->setPlainText(lines.join(QLatin1Char('\n')));
    editYourCity_->setText(QString::fromStdString(settings_.YourCity));
    editYourState_->setText(QString::fromStdString(settings_.YourState));
    editYourZip_->setText(QString::fromStdString(settings_.YourZip));
    memoYourAddress_->setFocus();
}

void TF_YourAddress::accept() {
    const QStringList lines = DisplayedLineTexts(memoYourAddress_);
    std::string* targets[] = {&settings_.YourLine1, &settings_.YourLine2, &settings_.YourLine3,
                              &settings_.YourLine4};
    // Memo lines past kMaxAddressLines are not stored. Each target with no memo line is set empty,
    // so a shortened address leaves no old line behind.
    for (int i = 0; i < kMaxAddressLines; ++i) {
        *targets[i] = i < lines.size() ? lines[i].toStdString() : std::string();
    }
    settings_.YourCity = editYourCity_->text().toStdString();
    settings_.YourState = editYourState_->text().toStdString();
    // Only the ZIP is read through MaskedText and passed through NormalizeZip before it is stored;
    // city and state are stored as typed.
    settings_.YourZip = NormalizeZip(MaskedText(editYourZip_).toStdString());
    // QDialog::accept comes last, after the settings are written, so code that reads the settings
    // after an OK close sees the new values.
    QDialog::accept();
}

} // namespace vell3
