#pragma once

#include "core/common/json.h"
#include "core/common/time.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One shift of one till (a "session" in every stored name): who opened it,
// when, with how much cash in the drawer and, once closed, the cash counted
// and its difference from the expected cash. Stored in the table
// pos_sessions, one row per shift.
//
// States: "opened" and "opening_control" count as open; "closing_control"
// and "closed" do not. A new shift is "opened"; closing makes it "closed".
struct PosSession {
    std::optional<long long> id;
    // An outside identity; carried unchanged.
    std::optional<QString> externalId;
    QString name;
    long long userId = 0;
    QString userName;
    QDateTime startAt;
    std::optional<QDateTime> stopAt;
    QString state = QStringLiteral("opened");
    double cashRegisterBalanceStart = 0;
    // The cash counted at closing.
    std::optional<double> cashRegisterBalanceEnd;
    // Counted cash less expected cash at closing.
    std::optional<double> cashRegisterDifference;
    std::optional<QString> notes;
    // The shift's id in the ERP; carried unchanged.
    std::optional<long long> odooId;
    std::optional<QString> branchId;
    std::optional<QString> terminalId;
    QDateTime createdAt = Clock::now();
    QDateTime updatedAt = Clock::now();

    // What copyWith may replace; a field left empty keeps the current value.
    struct Changes {
        std::optional<long long> id = std::nullopt;
        std::optional<QString> branchId = std::nullopt;
        std::optional<QString> terminalId = std::nullopt;
        std::optional<QDateTime> stopAt = std::nullopt;
        std::optional<QString> state = std::nullopt;
        std::optional<double> cashRegisterBalanceEnd = std::nullopt;
        std::optional<double> cashRegisterDifference = std::nullopt;
        std::optional<QString> notes = std::nullopt;
        std::optional<QDateTime> createdAt = std::nullopt;
        std::optional<QDateTime> updatedAt = std::nullopt;
    };

    static bool isOpenState(const QString& state);
    bool isOpen() const { return isOpenState(state); }

    // Throws FormatError without "name", "user_id", "user_name" or a parsable
    // "start_at", for a value of another kind (an id held as text, a name as
    // a number) or a date that is not ISO-8601 text. A missing "state" reads
    // as "opened", a missing opening cash as 0, missing stamps as now.
    static PosSession fromJson(const Json& json);
    // The 17 keys, every one present (an absent value as null), dates as
    // local ISO-8601 text.
    Json toJson() const;

    // A copy with the given fields replaced; it never clears a field. The
    // copy's updatedAt is the one given, else now.
    PosSession copyWith(const Changes& changes) const;
};
