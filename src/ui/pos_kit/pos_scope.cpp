/*
 * Shares page-wide state with widgets further down the tree. A dependant registers through follow,
 * which gives it a helper object that finds the nearest scope by walking up the parents, calls the
 * dependant's callback and repeats the call on each changed signal. Replacing the state goes
 * through update, which decides whether that signal is sent.
 */
#include "ui/pos_kit/pos_scope.h"

#include "core/common/check.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Keeps a dependant connected to its nearest scope: it looks again when the
// widget is polished or gets another parent.
class PosScopeFollower : public QObject {
public:
    // Being a child of the dependant, the follower is deleted along with it and needs no other
    // owner.
    PosScopeFollower(QWidget* dependant, std::function<void(const PosScope&)> rebuild)
        : QObject(dependant),
          dependant_(dependant),
          rebuild_(std::move(rebuild))
    {
        dependant->installEventFilter(this);
        attach();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dependant_ && (event->type() == QEvent::Polish || event->type() == QEvent::ParentChange)) {
            attach();
        }
        // The event is only observed; returning false lets the dependant handle it as usual.
        return false;
    }

private:
    void attach()
    {
        PosScope* scope = PosScope::nearest(dependant_);
        // Polish and parent changes may find the same scope again; returning here prevents a
        // second connection and a needless rebuild.
        if (scope == scope_) return;
        disconnect(connection_);
        scope_ = scope;
        if (!scope) return;
        connection_ = connect(scope, &PosScope::changed, this, [this] {
            if (scope_) rebuild_(*scope_);
        });
        rebuild_(*scope);
    }

    QWidget* dependant_;
    std::function<void(const PosScope&)> rebuild_;
    QPointer<PosScope> scope_;
    QMetaObject::Connection connection_;
};

}  // namespace

PosScope::PosScope(PosEdition edition, Identity identity, PosBackendState backend, QWidget* child, QWidget* parent)
    : QWidget(parent),
      edition_(edition),
      identity_(std::move(identity)),
      backend_(std::move(backend))
{
    setObjectName(QStringLiteral("posScope"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (child) setChild(child);
}

PosScope* PosScope::nearest(const QWidget* context)
{
    // The walk starts at the context itself, so a scope passed in finds itself, and a null context
    // gives null.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* scope = qobject_cast<PosScope*>(const_cast<QWidget*>(w))) return scope;
    }
    return nullptr;
}

PosScope* PosScope::of(const QWidget* context)
{
    PosScope* scope = nearest(context);
    VAXEL_CHECK(scope);
    return scope;
}

void PosScope::follow(QWidget* dependant, std::function<void(const PosScope&)> rebuild)
{
    new PosScopeFollower(dependant, std::move(rebuild));
}

void PosScope::update(Identity identity, PosBackendState backend)
{
    // This is worked out before the moves below overwrite the old values.
    const bool notify = backend != backend_ || identity.get() != identity_.get();
    identity_ = std::move(identity);
    backend_ = std::move(backend);
    if (notify) Q_EMIT changed();
}

void PosScope::setChild(QWidget* child)
{
    // Without this check, setting the present child again would schedule it for deletion while it
    // is still in use.
    if (child_ == child) return;
    if (child_) child_->deleteLater();
    child_ = child;
    if (child) layout()->addWidget(child);
}
