#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One entry of an archive as a hostile sender could make it: some bytes,
// then a run of spaces of any length, then more bytes.
struct CraftedEntry {
    std::string name{};
    QByteArray head{};
    std::uint64_t spaces = 0;
    QByteArray tail{};
    // Deflated at the highest level (a run of spaces then takes about a
    // thousandth of its length), else stored as it is.
    bool deflated = true;
    // The uncompressed size the archive declares, when not the real one
    // (deflated entries only).
    std::optional<std::uint64_t> declaredSize{};

    std::uint64_t size() const;
};

// Writes ZIP archives with libzip whose entries unpack to far more than the
// archive holds. The run of spaces is deflated once per mebibyte and that
// piece repeated, so a gigabyte costs a moment, not a gigabyte's compression.
// Failures are test failures.
namespace CraftedZip {

void write(const QString& path, const std::vector<CraftedEntry>& entries);

}  // namespace CraftedZip
