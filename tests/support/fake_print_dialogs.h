#pragma once

#include "core/printing/print_dialogs.h"

#include <QObject>
#include <QTimer>
#include <vector>

// Print dialogs that answer at once, as the test says, and keep each request.
class FakePrintDialogs : public PrintDialogs {
public:
    std::vector<Request> requests;
    Result answer = Result::printed();

    void print(QObject* context, Request request, Done done) override
    {
        requests.push_back(std::move(request));
        QTimer::singleShot(0, context, [done = std::move(done), answer = answer] { done(answer); });
    }
};
