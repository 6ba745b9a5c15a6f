#include "json_writer.h"

#include <cmath>
#include <cstdio>

namespace velmora::cli {

std::string JsonEscape(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            out_ += ',';
        first_.back() = false;
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    first_.push_back(true);
}
void JsonWriter::EndObject() {
    out_ += '}';
    if (!first_.empty())
        first_.pop_back();
}
void JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    first_.push_back(true);
}
void JsonWriter::EndArray() {
    out_ += ']';
    if (!first_.empty())
        first_.pop_back();
}
void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    out_ += JsonEscape(key);
    out_ += ':';
    afterKey_ = true;
}
void JsonWriter::String(std::string_view text) {
    BeforeValue();
    out_ += JsonEscape(text);
}
void JsonWriter::Int(int64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
}
void JsonWriter::Float(double value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", value);
    out_ += buf;
}
void JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}
void JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
}

} // namespace velmora::cli
