#pragma once
// Numbers written by people, in data files, on the command line and in scripts, read strictly: the
// whole text is one decimal number (an optional sign, no spaces, no hex), a whole number must fit the
// range asked for, and a real number must be finite. Anything else is nullopt, never a wrapped,
// truncated or infinite value.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace engine {

std::optional<std::int64_t> ParseInteger(std::string_view text,
                                         std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                                         std::int64_t max = std::numeric_limits<std::int64_t>::max());
std::optional<std::uint64_t> ParseUnsigned(std::string_view text);
std::optional<double> ParseReal(std::string_view text);

}  // namespace engine
