#pragma once

#include <QWidget>
#include <functional>

// The customer payment form in its collection mode (a customer pays open
// invoices at the till), registered by the payments' screens once customer
// invoices are part of the program. The till's Collect and the cash
// drawer's open it as the body of a frame of their own; it takes its page
// off the navigator when it is done.
//
// Threads: the UI thread only.
class CollectionForm {
public:
    using Builder = std::function<QWidget*()>;

    CollectionForm() = delete;

    // Registers (or, empty, removes) the form's builder.
    static void registerBuilder(Builder builder);
    // The registered builder; empty when the form is not part of the program.
    static Builder builder();
    static bool available() { return static_cast<bool>(builder()); }
};
