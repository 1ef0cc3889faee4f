#pragma once

#include "core/shifts/pos_session.h"
#include "ui/shell/frame_services.h"
#include "ui/shifts/data_recovery_entry.h"
#include "ui/shifts/list_card.h"
#include "ui/shifts/parked_drafts_dialog.h"
#include "ui/shifts/pending_delivery_dialog.h"
#include "ui/shifts/session_count_dialog.h"
#include "ui/shifts/session_selection_open_dialog.h"
#include "ui/shifts/shift_screen_services.h"
#include "ui/shifts/unreadable_order_dialog.h"
#include "ui/widgets/busy_dialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class SessionCardDelegate;
class SessionListModel;

// The back office's list of every shift of this till, newest first, as
// cards, with a search over the shift and user names; it opens a new shift,
// closes an open one and leads to a shift's details. The shifts are read a
// page at a time off the UI thread (see SessionListModel); one delegate
// paints the cards.
//
// The open runs the right, the cloud's open-shift check, the open dialog
// (the signed-in user's name; without a signed-in user the open is refused),
// the cloud cashier's sign-in and then stores the shift. The close runs the
// right, the pending delivery orders' refusal, the count dialog and then the
// close with its backups off the UI thread behind a progress dialog; while
// it runs a second press does nothing. A failed extra backup is told apart
// from a failed close. A step's outcome is dropped when the screen has gone.
class PosSessionScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kOpenRight = "pos_open_session";
    static constexpr const char* kCloseRight = "pos.session.close";
    static constexpr const char* kRecoveryRight = DataRecoveryEntry::kRight;
    static constexpr const char* kDataRecoveryScreen = DataRecoveryEntry::kScreen;
    static constexpr int kSearchPauseMs = 250;

    explicit PosSessionScreen(ShiftScreenServices services, QWidget* parent = nullptr);
    ~PosSessionScreen() override;

    SessionListModel* model() const { return model_; }
    QListView* list() const { return body_.list; }
    bool isLoading() const;
    bool isBusy() const { return busy_; }
    bool showsEmptyState() const;

    QPushButton* openButton() const { return bar_.open; }
    QToolButton* dataRecoveryButton() const { return bar_.recovery; }
    QToolButton* refreshButton() const { return bar_.refresh; }
    QLineEdit* searchField() const { return bar_.search; }

    // The dialogs open now, or null.
    SessionSelectionOpenDialog* openDialog() const { return asked_.open; }
    SessionCountDialog* closeDialog() const { return asked_.close; }
    PendingDeliveryDialog* refusalDialog() const { return asked_.refusal; }
    // The refusal of a close that an unreadable order stops.
    UnreadableOrderDialog* unreadableDialog() const { return asked_.unreadable; }
    ParkedDraftsDialog* parkedDialog() const { return asked_.parked; }
    BusyDialog* progressDialog() const { return asked_.progress; }

    // The state label of the screen's language: the table's words for open and
    // closed in Arabic, the state in capitals otherwise.
    QString localizedSessionState(const QString& state) const;

    // The actions, as their buttons run them.
    void loadSessions();
    void openNewSession();
    void closeSession(const PosSession& session);
    void viewSessionDetails(const PosSession& session);
    // Applies the search text at once (the field waits for a pause in typing).
    void applySearch();

Q_SIGNALS:
    void loaded();
    // An open ended: stored, refused or stopped by one of its steps.
    void openFinished();
    // A close ended: closed, refused, cancelled or failed.
    void closeFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showBody();
    void storeSession(const PosSession& session);
    void askForCount(const PosSession& session);
    void runClose(long long shiftId, double counted, const std::optional<QString>& notes);
    void endClose();
    void openDataRecovery();
    // Reloads the list when the page goes.
    void reloadWhenGone(QWidget* page);
    void fail(const QString& message);

    ShiftScreenServices services_;
    SessionListModel* model_;
    SessionCardDelegate* delegate_;
    bool busy_ = false;

    // The bar's buttons and the search with its pause.
    struct Bar {
        QPushButton* open = nullptr;
        QToolButton* recovery = nullptr;
        QToolButton* refresh = nullptr;
        QLineEdit* search = nullptr;
        QTimer* searchPause = nullptr;
    };
    Bar bar_;
    // The body: loading, the empty state with its texts, or the cards.
    ListCard::CardPages body_;
    // The dialogs an open or a close shows, while they are open.
    struct Asked {
        QPointer<SessionSelectionOpenDialog> open;
        QPointer<SessionCountDialog> close;
        QPointer<PendingDeliveryDialog> refusal;
        QPointer<UnreadableOrderDialog> unreadable;
        QPointer<ParkedDraftsDialog> parked;
        QPointer<BusyDialog> progress;
    };
    Asked asked_;
    ParkedDrafts parked_ = ParkedDrafts::keep;
};
