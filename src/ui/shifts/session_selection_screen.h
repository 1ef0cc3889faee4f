#pragma once

#include "core/common/json.h"
#include "core/shifts/pos_session.h"
#include "core/shifts/session_selection_state.h"
#include "ui/shifts/session_selection_open_dialog.h"
#include "ui/shifts/user_info_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class CurrencyFormat;
class PosSessionService;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ShiftFigures;
class UserService;

// The start of selling: whether a shift is open, with its figures and the
// way on to the selling screen, or a card to open one; the five most
// recently closed shifts below; refresh, the signed-in user's information
// and logout in the action bar. It is the body of the back-office frame of
// the point-of-sale application.
//
// The shift, the recent shifts and the figures are read on the thread pool
// when the screen opens and on refresh; a busy ring shows meanwhile, and a
// failed read keeps what was shown with its message. The open runs the
// right, the cloud's open-shift check, the open dialog, the cloud cashier's
// sign-in and then stores the shift, each step able to stop it; a step's
// outcome is dropped when the screen has gone meanwhile.
//
// The selling screen is reached through the one registration
// MenuScreens "VaxelPOSScreen"; without it "Continue Session" says that the
// selling screen is not part of this build.
class SessionSelectionScreen : public QWidget {
    Q_OBJECT
public:
    SessionSelectionScreen(PosSessionService& sessions, ShiftFigures& figures, UserService& users,
                           CurrencyFormat& currency, QWidget* parent = nullptr);

    bool isLoading() const { return state_.isLoading(); }
    const std::optional<PosSession>& currentSession() const { return state_.current(); }
    const std::vector<PosSession>& recentSessions() const { return state_.recent(); }
    const std::optional<Json>& statistics() const { return state_.statistics(); }

    QToolButton* refreshButton() const { return refresh_; }
    QToolButton* userInfoButton() const { return userInfo_; }
    QToolButton* logoutButton() const { return logout_; }
    // The card shown now: the current shift's or the new shift's; null while loading.
    QFrame* currentSessionCard() const;
    QFrame* newSessionCard() const;
    // Null when the card shows none.
    QPushButton* continueButton() const { return continue_; }
    QPushButton* openButton() const { return open_; }
    QLabel* lockedNotice() const { return locked_; }
    QList<QFrame*> recentSessionCards() const;
    bool showsRecentHeader() const;
    // The figures panel of the current shift: the value under "orders",
    // "amount" or "draft"; empty while it is hidden.
    QString statValue(const QString& key) const;

    // The dialogs open now, or null.
    SessionSelectionOpenDialog* openDialog() const { return openDialog_; }
    UserInfoDialog* userInfoDialog() const { return userInfoDialog_; }
    ConfirmationDialog* logoutDialog() const { return logoutDialog_; }

    // The actions, as their buttons run them.
    void loadSessions();
    void openNewSession();
    void continueSession();
    void showUserInfo();
    void logout();

Q_SIGNALS:
    // A load ended (or failed, with its message shown).
    void loaded();
    // An open ended: stored, refused or stopped by one of its steps.
    void openFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showLoaded(const SessionSelectionState::Reading& reading);
    void rebuildContent();
    QFrame* buildCurrentSessionCard(const PosSession& session);
    QFrame* buildNewSessionCard();
    QFrame* buildRecentSessionCard(const PosSession& session);
    void createSession(const PosSession& session);
    void goToSellingScreen();
    void fail(const QString& message);

    PosSessionService& sessions_;
    ShiftFigures& figures_;
    UserService& users_;
    CurrencyFormat& currency_;
    SessionSelectionState state_;

    QToolButton* refresh_ = nullptr;
    QToolButton* userInfo_ = nullptr;
    QToolButton* logout_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QFrame* currentCard_ = nullptr;
    QFrame* newCard_ = nullptr;
    QPushButton* continue_ = nullptr;
    QPushButton* open_ = nullptr;
    QLabel* locked_ = nullptr;
    QLabel* recentHeader_ = nullptr;
    QList<QFrame*> recentCards_;
    QPointer<SessionSelectionOpenDialog> openDialog_;
    QPointer<UserInfoDialog> userInfoDialog_;
    QPointer<ConfirmationDialog> logoutDialog_;
};
