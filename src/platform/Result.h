#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform {

// What went wrong, for a person to read. `code` is the errno value where the failure came from the system
// (ENOENT for a missing file, EINVAL for a rejected argument), 0 otherwise.
struct Error {
    int code = 0;
    std::string message;
};

// Either a value or an Error; used instead of exceptions across the engine's file and text APIs.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    Result(::platform::Error error) : _state(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return _state.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    // Only when HasValue().
    const T& Value() const& { return std::get<0>(_state); }
    T& Value() & { return std::get<0>(_state); }
    T&& Value() && { return std::get<0>(std::move(_state)); }

    // Only when !HasValue().
    const ::platform::Error& Error() const { return std::get<1>(_state); }

private:
    std::variant<T, ::platform::Error> _state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(::platform::Error error) : _error(std::move(error)), _failed(true) {}

    bool HasValue() const { return !_failed; }
    explicit operator bool() const { return HasValue(); }

    // Only when !HasValue().
    const ::platform::Error& Error() const { return _error; }

private:
    ::platform::Error _error;
    bool _failed = false;
};

}  // namespace platform
