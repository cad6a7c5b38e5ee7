#pragma once

#include <QFocusEvent>
#include <QObject>
#include <QString>

#include <string>

namespace vell3 {

// The cores' texts are std::string in UTF-8, the windows' QString.
inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string S(const QString& text) {
    return text.toStdString();
}

// Whether a focus-out event leaves the field: focus moves that only change
// the active window or go to the menu (a popup, or the menu bar itself under
// styles that navigate it from the keyboard) do not.
inline bool LeavesField(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

// The child of that object name under `parent`; a missing one is a
// programming fault and stops the program.
template <typename T> T* NamedChild(const QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) {
        qFatal("no child %s", name);
    }
    return child;
}

} // namespace vell3
