#pragma once

#include "ui/pos_kit/pos_backend_state.h"

#include <QWidget>

struct PosCopy;

// The backend connection on the system strip: a green dot and "Odoo
// connected" on a faint white fill when online; a paper dot and the offline
// line with the queue on blue when offline.
class BackendPill : public QWidget {
public:
    BackendPill(const PosBackendState& state, const PosCopy& copy, bool arabicSuffix, QWidget* parent = nullptr);

    void set(const PosBackendState& state, const PosCopy& copy, bool arabicSuffix);
    QString text() const;
    bool online() const { return state_.online; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PosBackendState state_;
    const PosCopy* copy_;
    bool arabicSuffix_;
};
