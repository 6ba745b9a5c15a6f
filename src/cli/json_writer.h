#pragma once
// A small streaming JSON writer: objects, arrays, strings (escaped), integers, floats printed
// so that they read back to the same single-precision value, and null.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void String(std::string_view text);
    void Int(int64_t value);
    void Float(double value); // "%.9g"; a non-finite value is written as null
    void Bool(bool value);
    void Null();

    const std::string& Text() const { return out_; }

private:
    void BeforeValue();

    std::string out_;
    std::vector<bool> first_; // per open container: no element written yet
    bool afterKey_ = false;
};

std::string JsonEscape(std::string_view text);

} // namespace velmora::cli
