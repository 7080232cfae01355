#pragma once

// The component core's result type: a value, or an error that says where it happened.
// Used inside the platform (the registry store, GUID text); at the component interfaces the
// error becomes an HRESULT.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace velk::com {

struct Error {
    std::string location; // file and place ("registry.json: byte 17"); may be empty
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

} // namespace velk::com
