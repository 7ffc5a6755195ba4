/*
 * Carries the outcome of an operation that can fail, so that failure travels as a return value
 * instead of an exception. The caller tests Ok() before reading Value() or ErrorMessage().
 */
#pragma once
#include <string>
#include <utility>
#include <variant>

#include "engine/core/Assert.h"

namespace engine {

struct Error {
    std::string message;
};

// An expected failure the caller must look at: a value or an error message.
template <typename T>
class [[nodiscard]] Result {
public:
    // Implicit, like the Error constructor below, so a function can return a plain T or an Error
    // directly.
    Result(T value) : _v(std::move(value)) {}
    Result(Error error) : _v(std::move(error)) {}

    static Result Fail(std::string message) { return Result(Error{std::move(message)}); }

    bool Ok() const { return _v.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & {
        ENGINE_ASSERT(Ok(), "Result::Value on an error");
        return std::get<0>(_v);
    }
    const T& Value() const& {
        ENGINE_ASSERT(Ok(), "Result::Value on an error");
        return std::get<0>(_v);
    }
    T&& Value() && {
        ENGINE_ASSERT(Ok(), "Result::Value on an error");
        return std::get<0>(std::move(_v));
    }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    const std::string& ErrorMessage() const {
        ENGINE_ASSERT(!Ok(), "Result::ErrorMessage on a value");
        return std::get<1>(_v).message;
    }

private:
    // Index 0 is the value and index 1 the error; Ok() and the getters rely on this order.
    std::variant<T, Error> _v;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : _error(std::move(error.message)), _failed(true) {}
    static Result Fail(std::string message) { return Result(Error{std::move(message)}); }
    bool Ok() const { return !_failed; }
    explicit operator bool() const { return Ok(); }
    // Does not ask for a failure first: on success it returns the empty string.
    const std::string& ErrorMessage() const { return _error; }

private:
    std::string _error;
    bool _failed = false;
};

}  // namespace engine
