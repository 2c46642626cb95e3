// The document builder mirrors what the plain DOM parser does (a stack of open containers, the
// slot the next value goes to) and adds the checks. Each open container keeps the step that leads
// into its current child, so a JSON pointer is only formatted when there is an error to report.
#include "engine/scene/JsonReader.hpp"

#include "engine/OutsideFiles.hpp"

#include <algorithm>
#include <fstream>
#include <vector>

namespace engine {

using Json = nlohmann::json;

void throw_data_error(std::string_view file, std::string_view where, std::string_view message) {
    std::string text(file);
    if (!where.empty()) text.append(" ").append(where);
    text.append(": ").append(message);
    throw SceneDataError(text);
}

std::string format_pointer(std::span<const PointerStep> steps) {
    Json::json_pointer pointer;
    for (const PointerStep& step : steps) {
        if (step.is_index) pointer /= step.index;
        else pointer /= std::string(step.key);
    }
    return pointer.to_string();
}

namespace {

class DocumentBuilder {
public:
    DocumentBuilder(Json& root, std::size_t max_depth) : root_(root), max_depth_(max_depth) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return put(Json(value)); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }  // never in JSON text

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        Open& top = open_.back();
        auto [slot, inserted] = top.value->get_ref<Json::object_t&>().emplace(std::move(key), nullptr);
        if (!inserted) {
            message_ = "key \"" + slot->first + "\" appears twice";
            where_ = pointer(false);
            return false;
        }
        top.slot = &slot->second;
        top.key = slot->first;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token, const Json::exception& error) {
        if (error.id == 406) {  // a number beyond a double's range: a wrong value, placed by its pointer
            message_ = "the number " + token + " is out of range (numbers must fit a double, at most 1.8e308)";
            where_ = pointer(true);
            return false;
        }
        syntax_position_ = position;
        message_ = error.what();
        // "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..." keeps
        // only what follows the position, which we state ourselves.
        const std::string_view text(message_);
        std::size_t from = text.find("] ");
        from = from == std::string_view::npos ? 0 : from + 2;
        if (const std::size_t at = text.find("parse error", from); at == from) {
            const std::size_t colon = text.find(": ", at);
            if (colon != std::string_view::npos) from = colon + 2;
        }
        message_ = std::string(text.substr(from));
        return false;
    }

    bool syntax_error() const { return syntax_position_ != std::string::npos; }
    std::size_t syntax_position() const { return syntax_position_; }
    const std::string& message() const { return message_; }
    const std::string& where() const { return where_; }

private:
    struct Open {
        Json* value;
        Json* slot = nullptr;   // objects: where the value of the last key goes
        std::string_view key;   // objects: the last key (it lives in the object)
        std::size_t count = 0;  // arrays: elements so far
    };

    // Places a finished value (or a container about to be filled) and returns where it lives.
    Json* place(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Open& top = open_.back();
        if (top.value->is_array()) {
            auto& array = top.value->get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            ++top.count;
            return &array.back();
        }
        *top.slot = std::move(value);
        return top.slot;
    }
    bool put(Json&& value) {
        place(std::move(value));
        return true;
    }
    bool open(Json::value_t type) {
        if (open_.size() >= max_depth_) {
            message_ = "nested deeper than " + std::to_string(max_depth_) + " levels";
            where_ = pointer(true);
            return false;
        }
        Json* container = place(Json(type));
        open_.push_back(Open{container, nullptr, {}, 0});
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    // The pointer to the current place; `next` includes the value about to start in the innermost
    // container (otherwise the innermost container itself).
    std::string pointer(bool next) const {
        std::vector<PointerStep> steps;
        const std::size_t last = open_.size();
        for (std::size_t i = 0; i < last; ++i) {
            const Open& o = open_[i];
            const bool innermost = i + 1 == last;
            if (innermost && !next) break;
            if (o.value->is_array()) steps.push_back(PointerStep{{}, innermost ? o.count : o.count - 1, true});
            else steps.push_back(PointerStep{o.key});
        }
        return format_pointer(steps);
    }

    Json& root_;
    std::size_t max_depth_;
    std::vector<Open> open_;
    std::string message_;
    std::string where_;
    std::size_t syntax_position_ = std::string::npos;
};

// Line and column (both from 1) of a byte offset, counting as the parser does.
std::string line_and_column(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    const std::string_view before = text.substr(0, position);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n');
    const std::size_t column = line_start == std::string_view::npos ? position : position - line_start - 1;
    return std::to_string(line) + ":" + std::to_string(std::max<std::size_t>(column, 1));
}

}  // namespace

Json JsonReader::parse(std::string_view text, std::string_view file, std::size_t max_depth) {
    Json root;
    DocumentBuilder builder(root, max_depth);
    if (Json::sax_parse(text, &builder)) return root;
    if (builder.syntax_error())
        throw_data_error(file, line_and_column(text, builder.syntax_position()), builder.message());
    throw_data_error(file, builder.where(), builder.message());
}

Json JsonReader::parse_file(const std::filesystem::path& path, std::string_view file, std::size_t max_depth) {
    std::string text;
    try {
        text = read_whole_file(path, max_file_bytes, "a data file");
    } catch (const OutsideFileError& e) {
        if (e.kind() == OutsideFileError::Kind::Unreadable) throw_data_error(file, "", "cannot read " + path.string());
        throw_data_error(file, "", path.string() + " " + e.reason());
    }
    return parse(text, file, max_depth);
}

}  // namespace engine
