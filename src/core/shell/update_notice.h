#pragma once

#include "core/common/json.h"

#include <QString>
#include <optional>

struct VersionCheckState;

// The metadata of the notification that announces an optional update: the
// update guard writes it, the notification centre's update action reads it.
struct UpdateNotice {
    // The metadata's "type" that gives a notification the update action.
    static constexpr const char* kType = "optional_update";

    std::optional<QString> version;
    std::optional<QString> downloadUrl;
    std::optional<QString> releaseNotes;

    // What the last successful version check offered.
    static UpdateNotice of(const VersionCheckState& state);

    // type, version, download_url, release_notes, in this order; null for an
    // absent value.
    Json toJson() const;
    // The notice a notification's metadata holds; none unless it is an object
    // whose type is kType. A null or missing value is absent; a value of
    // another kind than text is read in its JSON form.
    static std::optional<UpdateNotice> fromJson(const Json& metadata);
};
