#pragma once

#include "core/cloud_seams/pos_terminal_identity.h"
#include "ui/pos_kit/pos_backend_state.h"
#include "ui/pos_kit/pos_enums.h"

#include <QWidget>
#include <functional>
#include <memory>

// The scope above a till page: the edition, the till's identity and its
// backend connection, found by the widgets below it up their parent chain.
// It holds one child, laid out to fill it.
//
// Threads: the UI thread.
class PosScope : public QWidget {
    Q_OBJECT
public:
    using Identity = std::shared_ptr<const PosTerminalIdentity>;

    PosScope(PosEdition edition, Identity identity, PosBackendState backend, QWidget* child = nullptr,
             QWidget* parent = nullptr);

    // The nearest scope at or above the context. A widget without one above
    // it is a programmer's error: the check is logged and null returned.
    static PosScope* of(const QWidget* context);
    // The same without the check: null when there is none (yet).
    static PosScope* nearest(const QWidget* context);
    // Calls rebuild with the nearest scope now (once the widget is polished
    // or moved under another parent) and whenever that scope changes; for a
    // widget that depends on the scope.
    static void follow(QWidget* dependant, std::function<void(const PosScope&)> rebuild);

    PosEdition edition() const { return edition_; }
    const Identity& identity() const { return identity_; }
    const PosBackendState& backend() const { return backend_; }
    QWidget* child() const { return child_; }

    // Puts a new identity and state in the scope. Its dependants hear
    // changed only when the state is not equal to the former or the
    // identity is another object.
    void update(Identity identity, PosBackendState backend);
    void setChild(QWidget* child);

Q_SIGNALS:
    void changed();

private:
    PosEdition edition_;
    Identity identity_;
    PosBackendState backend_;
    QWidget* child_ = nullptr;
};
