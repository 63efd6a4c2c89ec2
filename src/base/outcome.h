// The result of a step that can refuse its input: a value, or the reason
// there is none in one line of text. Encoders refuse input their format
// cannot hold (a plane too large for its 16-bit length); readers of
// user-edited files refuse what they cannot read, naming the file and the
// place in it; writers say which file could not be written and why.
//
// This is the one result type of the libraries: `Outcome<T>` for a step that
// gives a value, `Status` (`Outcome<void>`) for one that only succeeds or
// fails. Callers test it as a bool and read error() when it is false.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

// A failure on its way up to a caller of any result type: what QUILL_TRY
// returns, so that a step giving Outcome<A> can pass on the failure of a
// step giving Outcome<B>.
struct TFailure {
    std::string Error;
};

template <typename T>
class [[nodiscard]] TOutcome {
public:
    TOutcome(T value) : value_(std::move(value)) {}                   // NOLINT: a value converts implicitly
    TOutcome(TFailure failure) : error_(std::move(failure.Error)) {}  // NOLINT: as Fail(reason)
    static TOutcome Fail(std::string error) {
        TOutcome r;
        r.error_ = std::move(error);
        return r;
    }

    explicit operator bool() const { return value_.has_value(); }
    bool ok() const { return value_.has_value(); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // The value, or std::runtime_error with the reason (for callers such as
    // tests and build tools, where a failure ends the run).
    T& value() & {
        if (!value_) throw std::runtime_error(error_);
        return *value_;
    }
    T&& value() && { return std::move(value()); }
    // Empty when there is a value.
    const std::string& error() const { return error_; }

private:
    TOutcome() = default;
    std::optional<T> value_;
    std::string error_;
};

// Success or the reason of the failure. A default-constructed Status (or
// Status::Ok()) succeeded.
template <>
class [[nodiscard]] TOutcome<void> {
public:
    TOutcome() = default;
    TOutcome(TFailure failure) : failed_(true), error_(std::move(failure.Error)) {}  // NOLINT: as Fail(reason)
    static TOutcome Ok() { return {}; }
    static TOutcome Fail(std::string error) {
        TOutcome r;
        r.failed_ = true;
        r.error_ = std::move(error);
        return r;
    }
    // A failure of another result, carried on with its reason.
    template <typename U>
    static TOutcome FailFrom(const TOutcome<U>& other) {
        return Fail(other.error());
    }

    explicit operator bool() const { return !failed_; }
    bool ok() const { return !failed_; }
    // Raises std::runtime_error with the reason on failure (tests, build tools).
    void value() const {
        if (failed_) throw std::runtime_error(error_);
    }
    // Empty on success.
    const std::string& error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

using TStatus = TOutcome<void>;

namespace quill_detail {
template <typename T>
T Unwrap(TOutcome<T>&& result) {
    return std::move(*result);
}
inline void Unwrap(TOutcome<void>&&) {}
}  // namespace quill_detail

// QUILL_TRY(step): the value of an Outcome<T> (nothing for a Status), or,
// when the step failed, return from the enclosing function with its reason.
// The enclosing function returns any Outcome<U> or Status.
//     const Bytes header = QUILL_TRY(ReadHeader(file));
// (A GNU statement expression, which GCC and Clang both take.)
#define QUILL_TRY(...)                                                                     \
    ({                                                                                     \
        auto quill_try_result_ = (__VA_ARGS__);                                            \
        if (!quill_try_result_) return ::TFailure{std::string(quill_try_result_.error())}; \
        ::quill_detail::Unwrap(std::move(quill_try_result_));                              \
    })
