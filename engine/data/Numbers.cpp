/*
 * Strict text-to-number parsing on top of std::from_chars: an optional plus sign is stripped,
 * Whole demands that the rest is one number, and the callers add their range checks.
 */
#include "engine/data/Numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

namespace {

// from_chars takes no '+'; people do write one.
std::string_view WithoutPlus(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    return s;
}

template <class T, class... Format>
std::optional<T> Whole(std::string_view s, Format... format) {
    // WithoutPlus strips one sign, so a second one, as in "++5", is refused here.
    if (s.empty() || s[0] == '+' || s[0] == ' ') return std::nullopt;
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, format...);
    // from_chars stops at the first character it cannot use, so "12abc" yields 12 with text left
    // over.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    std::optional<std::int64_t> v = Whole<std::int64_t>(WithoutPlus(text), 10);
    if (!v || *v < min || *v > max) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text) {
    std::string_view s = WithoutPlus(text);
    if (!s.empty() && s[0] == '-') return std::nullopt;
    return Whole<std::uint64_t>(s, 10);
}

std::optional<double> ParseReal(std::string_view text) {
    std::optional<double> v = Whole<double>(WithoutPlus(text), std::chars_format::general);
    // from_chars also reads the words inf and nan, which this refuses.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

}  // namespace engine
