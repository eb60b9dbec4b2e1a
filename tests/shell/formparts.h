// The main window's controls, found by their names as a player finds them by
// their captions; a name the window does not have fails the test.
#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace brikolo::testing_support {

template <class T = QWidget>
T& Part(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found) throw std::logic_error(std::string("the window has no part named ") + name);
    return *found;
}

inline QAction& Action(const QObject& window, const char* name) {
    return Part<QAction>(window, name);
}

// The sixteen items of the cube-set menu, in their order.
inline QList<QAction*> SkinItems(const QObject& window) {
    return Part<QMenu>(window, "mCubes").actions();
}

}  // namespace brikolo::testing_support
