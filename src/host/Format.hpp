// Small text helpers shared by the host's parser and printers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace steppe::host {

// The whole of `text` as a finite number, or as a whole number; nullopt otherwise.
std::optional<double> parse_number(std::string_view text);
std::optional<std::int64_t> parse_integer(std::string_view text);

// "text" with \" and \\ escaped: the script grammar's quoted text.
std::string quote(std::string_view text);
// The shortest text that reads back as the same number; a value that is exactly a float (as most
// fields and stored values are) prints as that float's shortest form, so 0.1f prints "0.1".
std::string format_number(double value);
// A stored float, always with a decimal point so it reads back as a float ("2.0", "0.25").
std::string format_float_value(float value);
// A copy of `value` whose numbers that are exactly floats hold the float's shortest decimal value,
// so printed results say 0.1 rather than 0.10000000149011612.
nlohmann::json tidy_json(const nlohmann::json& value);
// For --json output: tidy numbers, and the infinite and undefined ones (which JSON cannot hold) as
// the texts "inf", "-inf" and "nan".
nlohmann::json readable_json(const nlohmann::json& value);
// A result for people: a text as it is, anything else as compact JSON with tidy numbers; an
// infinite number is inf (-inf), an undefined one nan.
std::string display_json(const nlohmann::json& value);

}  // namespace steppe::host
