#include "U_AskThreeWay.h"

#include "Widgets.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vell3 {

namespace {

// The box's measures in pixels.
struct BoxMeasures {
    int initialWidth = 325; // grown to hold the buttons and the message
    int margin = 10;
    int buttonBottomOffset = 35; // a button's top, up from the box's bottom edge
    int buttonHeight = 25;
    int heightExtra = 22; // below the message's lines, besides the buttons' row
};
constexpr BoxMeasures kBox;

} // namespace

TF_AskThreeWay::TF_AskThreeWay(const QString& title, const QString& message,
                               const QStringList& captions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    SetUpModalDialog(this, "TF_AskThreeWay", title);

    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    const int k = static_cast<int>(captions.size());

    int widest = 0;
    for (const QString& caption : captions) {
        widest = std::max(widest, metrics.horizontalAdvance(caption));
    }
    const int buttonWidth = widest + kBox.margin;
    const int allButtons = k * buttonWidth + (k + 1) * kBox.margin;

    int width = kBox.initialWidth;
    if (allButtons > width) {
        width = allButtons;
    }
    const int messageWidth = metrics.horizontalAdvance(message);
    if (allButtons > messageWidth) {
        // A short message gets a box as narrow as its buttons.
        width = allButtons;
    }

    int messageHeight = 3 * lineHeight;
    if (width > 0 && width < messageWidth) {
        messageHeight = (messageWidth / width + 3) * lineHeight;
    }
    const int height = messageHeight + 4 * lineHeight + kBox.heightExtra;
    setFixedSize(width, height);

    message_ = new QLabel(message, this);
    message_->setTextFormat(Qt::PlainText);
    message_->setObjectName(QStringLiteral("lblMessage"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_->setGeometry(kBox.margin, kBox.margin, width - 2 * kBox.margin, messageHeight);

    for (int i = 1; i <= k; ++i) {
        auto* button = new QPushButton(captions[i - 1], this);
        button->setObjectName(QStringLiteral("btnAnswer%1").arg(i));
        // Enter presses the button that holds the focus, as in every
        // message box.
        button->setAutoDefault(true);
        button->setGeometry(width - i * (buttonWidth + kBox.margin),
                            height - kBox.buttonBottomOffset, buttonWidth, kBox.buttonHeight);
        connect(button, &QPushButton::clicked, this, [this, i] {
            answer_ = i;
            done(i);
        });
        buttons_.append(button);
    }

    // Tab goes from the leftmost button (the last caption) to the right.
    for (qsizetype i = buttons_.size() - 1; i > 0; --i) {
        setTabOrder(buttons_[i], buttons_[i - 1]);
    }
    if (!buttons_.isEmpty()) {
        buttons_.last()->setDefault(true);
    }
    CentreOnScreen(this);
}

int TF_AskThreeWay::Run() {
    exec();
    return answer_;
}

void TF_AskThreeWay::closeEvent(QCloseEvent* event) {
    if (answer_ == 0) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TF_AskThreeWay::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each new button took the focus in turn: the last caption's keeps it.
    if (!buttons_.isEmpty()) {
        buttons_.last()->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace vell3
