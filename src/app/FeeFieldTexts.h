#pragma once

#include <QString>

namespace vell3 {

// The texts of the main window's fee fields and of its total, as displayed.
struct FeeFieldTexts {
    QString postage;
    QString certified;
    QString returnReceipt;
    QString restricted;
    QString total;
};

} // namespace vell3
