#pragma once
// Acting on a modal window a test opens: the window's own event loop runs the action.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace photos::testing {

// Acts on the first modal window of kind T that opens; anything else that stays modal
// for 5 s is closed so that the test fails instead of hanging.
template <typename T> void WhenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (T* wanted = qobject_cast<T*>(modal)) {
            timer->deleteLater();
            timer->stop();
            act(wanted);
        } else if (++*waited > 500) {
            timer->deleteLater();
            timer->stop();
            ADD_FAILURE() << "the expected window never opened";
            if (modal) modal->close();
        }
    });
    timer->start(10);
}

} // namespace photos::testing
