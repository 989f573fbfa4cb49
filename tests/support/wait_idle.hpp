// Waits until the main window has no calculator step running (its
// "calculating" property is false): a key of big numbers runs off the
// window's thread, and its results show once it has finished.
#pragma once

#include <QObject>
#include <QTest>

namespace numelio::testing {

inline bool waitUntilIdle(const QObject* window, int timeoutMs = 120000) {
    return QTest::qWaitFor([window] { return !window->property("calculating").toBool(); }, timeoutMs);
}

}  // namespace numelio::testing
