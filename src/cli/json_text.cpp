#include "json_text.h"

#include "model/text_clean.h"

#include <cmath>
#include <cstdio>

namespace velmora::cli {

namespace {

std::string ScalarText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A string's text with backspace and form feed as \u0008 and \u000c, as every earlier version
// of the tool wrote them, so that outputs stay byte-identical for scripts that compare them.
// Texts from an instrument or a record file (a test name, a serial number) are made valid
// first: no lone surrogate or non-character reaches a JSON reader.
std::string StringText(const Json& value) {
    const std::string text =
        ScalarText(Json(CleanText(value.get_ref<const std::string&>(), ControlText::Keep)));
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char escaped = text[++i];
        if (escaped == 'b')
            out += "\\u0008";
        else if (escaped == 'f')
            out += "\\u000c";
        else
            (out += '\\') += escaped;
    }
    return out;
}

void Append(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            out += StringText(Json(key));
            out += ':';
            Append(out, member);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first)
                out += ',';
            first = false;
            Append(out, element);
        }
        out += ']';
        break;
    }
    case Json::value_t::number_float: {
        const double v = value.get<double>();
        if (!std::isfinite(v)) {
            out += "null";
            break;
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", v);
        out += buf;
        break;
    }
    case Json::value_t::string:
        out += StringText(value);
        break;
    default:
        out += ScalarText(value);
    }
}

} // namespace

std::string JsonText(const Json& doc) {
    std::string out;
    Append(out, doc);
    return out;
}

} // namespace velmora::cli
