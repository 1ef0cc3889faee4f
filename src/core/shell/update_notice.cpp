/*
 * Converts an update offer between the version check's state and a notification's JSON metadata.
 * toJson writes an absent value as null and fromJson reads null as absent, so the gaps survive the
 * round trip.
 */
#include "core/shell/update_notice.h"

#include "core/shell/version_check_service.h"

namespace {

Json orNull(const std::optional<QString>& text) { return text ? Json(*text) : Json(nullptr); }

std::optional<QString> textOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    return JsonText::toText(*it);
}

}  // namespace

UpdateNotice UpdateNotice::of(const VersionCheckState& state)
{
    return UpdateNotice{state.latestVersion, state.downloadUrl, state.releaseNotes};
}

Json UpdateNotice::toJson() const
{
    Json metadata = Json::object();
    metadata["type"] = kType;
    metadata["version"] = orNull(version);
    metadata["download_url"] = orNull(downloadUrl);
    metadata["release_notes"] = orNull(releaseNotes);
    return metadata;
}

std::optional<UpdateNotice> UpdateNotice::fromJson(const Json& metadata)
{
    if (!metadata.is_object()) return std::nullopt;
    const auto type = metadata.find("type");
    // The kind is tested before get, which would throw on a type that is not a string.
    if (type == metadata.end() || !type->is_string() || type->get<std::string>() != kType) return std::nullopt;
    // The type alone decides: metadata with the right type and no other key still gives a notice,
    // with three absent values.
    return UpdateNotice{textOf(metadata, "version"), textOf(metadata, "download_url"),
                        textOf(metadata, "release_notes")};
}
