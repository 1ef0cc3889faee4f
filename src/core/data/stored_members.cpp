/*
 * Serves chosen members of a record from its text. read() points one slot per wanted name at that
 * member's text; value() then decodes a slot on first request and keeps the result, and
 * plainText() skips decoding altogether.
 */
#include "core/data/stored_members.h"

#include <cstring>

StoredMembers::StoredMembers(std::vector<std::string_view> names) : names_(std::move(names)), slots_(names_.size()) {}

bool StoredMembers::read(std::string_view text)
{
    // Cleared before the parse, so a refused text leaves no member of the previous record behind.
    for (Slot& slot : slots_) {
        slot.text = {};
        slot.value.reset();
    }
    if (!RecordDecoder::readMembers(text, members_)) return false;
    for (const RecordDecoder::MemberText& member : members_) {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            const std::string_view name = names_[i];
            if (name.size() == member.name.size() && std::memcmp(name.data(), member.name.data(), name.size()) == 0) {
                // A later member of the name takes the place of an earlier one.
                slots_[i].text = member.value;
                break;
            }
        }
    }
    return true;
}

const Json* StoredMembers::value(std::size_t name) const
{
    const Slot& slot = slots_[name];
    if (slot.text.empty()) return nullptr;
    if (!slot.value) slot.value = RecordDecoder::decode(slot.text);
    return &*slot.value;
}

std::optional<std::string_view> StoredMembers::plainText(std::size_t name) const
{
    const std::string_view text = slots_[name].text;
    // The text "abc" is five characters long; dropping both quotes leaves abc.
    if (text.size() < 2 || text.front() != '"' || text.find('\\') != std::string_view::npos) return std::nullopt;
    return text.substr(1, text.size() - 2);
}
