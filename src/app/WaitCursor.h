#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace vell3 {

// The hourglass while the program works, however the work ends. No dialog or
// box shows under it: a command hides it before it asks or tells anything and
// shows it again when the work goes on.
class WaitCursor {
public:
    enum class From { Now, Later };

    explicit WaitCursor(From from = From::Now) {
        if (from == From::Now) {
            Show();
        }
    }
    ~WaitCursor() { Hide(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void Show() {
        if (!shown_) {
            shown_ = true;
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    void Hide() {
        if (shown_) {
            shown_ = false;
            QGuiApplication::restoreOverrideCursor();
        }
    }

private:
    bool shown_ = false;
};

} // namespace vell3
