/*
 * Builds a non-modal help window whose text browser shows the help file when it exists on disk, or
 * a one-line not-found message otherwise. Contents goes back to the browser's home page, Back
 * steps through its history, Close shuts the window, and links outside the file open externally.
 */
#include "U_Help.h"

#include "Widgets.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vell3 {

TF_Help::TF_Help(const QString& helpFile, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TF_Help"));
    setWindowTitle(QStringLiteral("Vell3 Certified Mail Help"));
    // Non-modal: the caller's windows stay usable while help is open.
    setModal(false);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("browserHelp"));
    browser_->setOpenExternalLinks(true);
    if (QFileInfo::exists(helpFile)) {
        browser_->setSource(QUrl::fromLocalFile(helpFile));
    } else {
        browser_->setPlainText(QStringLiteral("The help file %1 was not found.").arg(helpFile));
    }

    auto* btnBack = new QPushButton(QStringLiteral("&Back"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    // The browser keeps its own history, so Back only forwards the click to it.
    connect(btnBack, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, btnBack, &QPushButton::setEnabled);
    // Starts disabled because backwardAvailable is emitted only when the history changes, so a new
    // window would otherwise show an active Back with nothing to go back to.
    btnBack->setEnabled(false);
    auto* btnContents = new QPushButton(QStringLiteral("&Contents"), this);
    btnContents->setObjectName(QStringLiteral("btnContents"));
    connect(btnContents, &QPushButton::clicked, browser_, &QTextBrowser::home);
    auto* btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnContents);
    buttons->addWidget(btnBack);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    // The button row sits above the browser, not below it.
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    SetTabOrderOf({btnContents, btnBack, btnClose, browser_});
    resize(640, 560);
}

} // namespace vell3
