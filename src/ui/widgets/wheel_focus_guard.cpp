#include "ui/widgets/wheel_focus_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace {

// A field whose value the wheel turns: combo boxes, and spin boxes with the
// date and time fields that derive from them.
bool turnsByWheel(const QObject* object)
{
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object);
}

}  // namespace

void WheelFocusGuard::install()
{
    static QPointer<WheelFocusGuard> installed;
    if (installed || !qApp) return;
    installed = new WheelFocusGuard(qApp);
    qApp->installEventFilter(installed);
}

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::Show && type != QEvent::Wheel) return false;
    if (!watched->isWidgetType() || !turnsByWheel(watched)) return false;
    auto* field = static_cast<QWidget*>(watched);
    if (type != QEvent::Wheel) {
        // The wheel would hand the field the focus before it reaches the
        // field; a click and Tab still do. Fields polished before the guard
        // was there change when they are shown.
        if (field->focusPolicy() == Qt::WheelFocus) field->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (field->hasFocus()) return false;
    // Unhandled: the application hands the wheel on to the field's parents,
    // so the scroll area around the form scrolls.
    event->ignore();
    return true;
}
