#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

struct User;

// The access-right keys and the one right check every screen asks.
//
// Two generations of keys stand side by side: dotted keys ("pos.session.open")
// and older flat keys ("pos_open_session"). The alias table lets a check
// written against one form be satisfied by a user who holds the other.
namespace AccessRights {

// The 82 keys of every full rights map, in their fixed order: 58 dotted keys
// by group, then the 24 flat keys.
const QStringList& catalogue();

// Keys valid in any rights or permission map but never in a default or admin
// map: the app keys of the menu tree and two flat partners of dotted keys.
const QStringList& outsideCatalogue();

// The 23 pairs of dotted key and flat key, in their fixed order (the reverse
// lookup takes the first pair whose flat key matches).
const std::vector<std::pair<QString, QString>>& aliasPairs();

// The flat partner of a dotted key of the alias table.
std::optional<QString> legacyKeyOf(const QString& dottedKey);
// The dotted partner of a flat key of the alias table.
std::optional<QString> dottedKeyOf(const QString& legacyKey);
// The partner of either key of a pair of the alias table.
std::optional<QString> partnerOf(const QString& key);

// The right check of a key on a user: the record check of the key, else of
// its alias partner (one step, exact letter case). Nobody (no user) holds
// no right.
bool check(const User* user, const QString& key);
bool check(const User& user, const QString& key);

// Where the local sign-in leads the signed-in user.
enum class SignInLanding { launcher, restrictedSessions };
// The launcher for an administrator or a holder (by check) of the dashboard
// or the all-financial right; else, and for nobody, the restricted Sessions
// page.
SignInLanding landingAfterSignIn(const User* user);

}  // namespace AccessRights
