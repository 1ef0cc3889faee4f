#pragma once

#include "core/common/json.h"

#include <string_view>
#include <vector>

// Reads the JSON text of a stored record. The result is the value
// Json::parse gives for the same text, to the kind of every number (a whole
// number without a sign is unsigned, with one signed, any other a double), the
// order of the keys and a repeated key (its first place, its last value); a
// text that is not JSON fails with the error Json::parse throws.
//
// A table of a hundred thousand records is read several times faster than
// through Json::parse: the text is read in one pass with no copy of its
// tokens, plain strings are taken whole, and an object's members are put in
// place at once. What that pass does not read itself (a syntax error, a number
// out of range, a byte order mark, very deep nesting) goes to Json::parse.
//
// Threads: any thread; nothing is shared.
class RecordDecoder {
public:
    static Json decode(std::string_view text);

    // One member of a stored record: its name and the text of its value, from
    // the value's first character to its last, both views into the record's
    // text.
    struct MemberText {
        std::string_view name;
        std::string_view value;
    };
    // The members of the object the text holds, in the text's order (a
    // repeated name as often as it is written), without building their
    // values: decode of a member's value text gives the value decode of the
    // whole text holds under its name. False, with no members, when the one
    // pass does not read the text itself (what decode leaves to Json::parse,
    // text that is not an object, and a name written with an escape): the
    // caller decodes it whole then.
    static bool readMembers(std::string_view text, std::vector<MemberText>& members);
};
