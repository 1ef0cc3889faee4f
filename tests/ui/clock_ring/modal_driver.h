#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

// Acts on the next modal window of type Window once it is shown: a modal
// call (exec) blocks the test's own line, so the steps run from the event
// loop it spins. Gives up after timeoutMs.
template <typename Window>
void whenModal(std::function<void(Window&)> act, int timeoutMs = 20000)
{
    auto* poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, act = std::move(act), timeoutMs] {
        auto* open = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (open && open->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(*open);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}
