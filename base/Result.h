#pragma once

// The result type of every layer: a value, or an error that says where it happened.
//
// Errors from outside (a corrupt file, a bad value, a failed system call) travel as values in
// a Result, not as exceptions. The location names the file and the place inside it
// ("people.dbf: header byte 8", "logo.bmp, byte 28", "registry.json: byte 17"), or the place in
// a text ("expression, position 12").

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace velk {

struct Error {
    std::string location; // file and place, or text and position; may be empty
    std::string reason;   // what is wrong, in words

    // "location: reason", or the reason alone when there is no location.
    std::string Text() const { return location.empty() ? reason : location + ": " + reason; }
};

// A problem that did not stop the operation (a bad memo pointer read as an empty memo, a file
// shorter than its header says), kept for whoever wants to report it.
using Warning = Error;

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
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const Error& GetError() const
    {
        assert(!HasValue());
        return std::get<1>(content);
    }

private:
    std::variant<T, Error> content;
};

// For an operation that returns nothing but may fail; `return {};` is success.
template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error failure) : error(std::move(failure)), failed(true) { }

    bool HasValue() const { return !failed; }
    explicit operator bool() const { return !failed; }

    const Error& GetError() const
    {
        assert(failed);
        return error;
    }

private:
    Error error;
    bool failed = false;
};

} // namespace velk

// Returns early from a function returning some Result with the error of `expression`.
#define VELK_TRY(expression)                          \
    do {                                              \
        auto&& velkTryResult_ = (expression);         \
        if (!velkTryResult_)                          \
            return velkTryResult_.GetError();         \
    } while (false)
