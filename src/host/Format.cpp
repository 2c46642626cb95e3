/*
 * Converts numbers and JSON to text, and text to numbers, without keeping any state. The printing
 * side rests on shortest(), with is_exact_float() deciding whether a double is written with float
 * or double precision. tidy_json() applies that choice throughout a copied JSON tree;
 * readable_json() also turns non-finite numbers into strings, while display_json() writes the
 * tidied tree as text.
 */
#include "host/Format.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace steppe::host {

namespace {

// to_chars writes no terminating zero, so the string is cut at the returned pointer.
template <class F> std::string shortest(F value) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("?");
}

// The range test must come before the cast, because converting a double beyond float's range is
// undefined. 0.1f widened to 0.10000000149011612 passes; the double 0.1 fails, since its nearest
// float is another value.
bool is_exact_float(double value) {
    return std::isfinite(value) && std::fabs(value) <= 3.4e38 &&
           static_cast<double>(static_cast<float>(value)) == value;
}

}  // namespace

// from_chars skips no leading space and takes no plus sign, and the end check refuses leftovers,
// so "", " 12", "+12" and "12x" all give nullopt. "inf" and "nan" do parse, and are refused by the
// finite test.
std::optional<double> parse_number(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "2.0" is refused, as parsing stops at the point, and so is a number too large for 64 bits.
std::optional<std::int64_t> parse_integer(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string format_number(double value) {
    if (std::isnan(value)) return "nan";
    if (is_exact_float(value)) return shortest(static_cast<float>(value));
    return shortest(value);
}

std::string format_float_value(float value) {
    std::string text = std::isnan(value) ? std::string("nan") : shortest(value);
    // The float 2 comes out as "2" and becomes "2.0", while "0.25" and "1e+20" already carry a
    // mark and stay as they are.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";  // "n": inf and nan
    return text;
}

nlohmann::json tidy_json(const nlohmann::json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!is_exact_float(d)) return value;
        // Reading the float's short text back as a double gives a neighbouring double that prints
        // short: 0.10000000149011612 becomes "0.1" and then 0.1.
        double tidy = d;
        const std::string text = shortest(static_cast<float>(d));
        std::from_chars(text.data(), text.data() + text.size(), tidy);
        return tidy;
    }
    if (value.is_array() || value.is_object()) {
        nlohmann::json out = value;
        for (auto& element : out) element = tidy_json(element);
        return out;
    }
    return value;
}

namespace {

bool non_finite(const nlohmann::json& value) {
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const nlohmann::json& element : value)
            if (non_finite(element)) return true;
    return false;
}

// Compact JSON but for infinite and undefined numbers, written inf, -inf and nan.
std::string dump_with_infinities(const nlohmann::json& value) {
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return format_number(value.get<double>());
    // dump() would write null for a non-finite number, so the branches that hold one are put
    // together by hand and the others are left to the library.
    if (!non_finite(value)) return value.dump();
    std::string out;
    if (value.is_array()) {
        for (const nlohmann::json& element : value) out += (out.empty() ? "" : ",") + dump_with_infinities(element);
        return "[" + out + "]";
    }
    // The key goes through a JSON string of its own so that quotes and control characters in it
    // are escaped.
    for (auto it = value.begin(); it != value.end(); ++it)
        out += (out.empty() ? "" : ",") + nlohmann::json(it.key()).dump() + ":" + dump_with_infinities(it.value());
    return "{" + out + "}";
}

}  // namespace

nlohmann::json readable_json(const nlohmann::json& value) {
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return format_number(value.get<double>());
    if (!value.is_structured()) return tidy_json(value);
    nlohmann::json out = value;
    for (auto& element : out) element = readable_json(element);
    return out;
}

std::string display_json(const nlohmann::json& value) {
    // This applies to a text at the top alone; one inside an array or object keeps its quotes.
    if (value.is_string()) return value.get<std::string>();
    return dump_with_infinities(tidy_json(value));
}

}  // namespace steppe::host
