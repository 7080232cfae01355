#pragma once

// The drawing layer's result type: a value, or an error that says where it happened
// ("logo.bmp: byte 28", "icons.ico: image 2, byte 6"). Image files are outside input; a bad
// one is an error value, never an exception or an assertion.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace velk::gfx {

struct Error {
    std::string location; // file and place; may be empty
    std::string reason;   // what is wrong, in words

    std::string Text() const { return location.empty() ? reason : location + ": " + reason; }
};

template<typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : content(std::in_place_index<0>, std::move(value)) { }
    Result(Error error) : content(std::in_place_index<1>, std::move(error)) { }

    bool HasValue() const { return content.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& Value() &
    {
        assert(HasValue());
        return std::get<0>(content);
    }
    const T& Value() const&
    {
        assert(HasValue());
        return std::get<0>(content);
    }
    T&& Value() &&
    {
        assert(HasValue());
        return std::get<0>(std::move(content));
    }
    const Error& GetError() const
    {
        assert(!HasValue());
        return std::get<1>(content);
    }

private:
    std::variant<T, Error> content;
};

// For operations that return nothing but may fail.
struct Done { };

} // namespace velk::gfx
