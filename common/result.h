#pragma once
// Failures that come from outside (disk, network, parsing, storage) are values.
// Result<T> holds either a value or an Error with a text that names the input
// and where it was looked for. Programmer misuse is an assert, not an Error.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace wz {

struct Error {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { assert(ok() && "Result::value() on an error: check ok() first"); return std::get<0>(state_); }
    const T& value() const& { assert(ok() && "Result::value() on an error: check ok() first"); return std::get<0>(state_); }
    T&& value() && { assert(ok() && "Result::value() on an error: check ok() first"); return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { assert(!ok() && "Result::error() on a value: check ok() first"); return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

// For operations that give nothing back but may fail.
struct Unit {};
using Status = Result<Unit>;
inline Status success() { return Unit{}; }
inline Error failure(std::string message) { return Error{std::move(message)}; }

}  // namespace wz

// Declares `var` with the value of the Result `expr`, or returns its Error
// from the enclosing function (whose Result may hold another type). It
// expands to several statements: use it at block level, never as the body
// of an unbraced if.
#define WZ_TRY(var, expr)                                \
    auto var##_tried_ = (expr);                          \
    if (!var##_tried_.ok()) return var##_tried_.error(); \
    auto var = std::move(var##_tried_).value()
