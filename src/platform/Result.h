#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// A failure as the suite reports it: a number, where it came from, and its text. Windows turn it
// into the standard error boxes (shell/ErrorBoxes.h) or their own wording.
struct AppError
{
    qint64 number = 0;
    QString source;
    QString description;

    // A failed system call: the errno value and the system's text for it.
    static AppError fromErrno(int err, QString source = {});
};

// The one way an engine or store reports failure to the window that called it: either a value or
// the AppError. Nothing is thrown across that boundary, so a slot never lets an exception reach the
// event loop. Shaped like C++23's std::expected so it can be swapped for it later.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(const T& value) : m_state(value) {}
    Result(T&& value) : m_state(std::move(value)) {}
    Result(AppError error) : m_state(std::move(error)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T value_or(T fallback) const { return has_value() ? std::get<0>(m_state) : std::move(fallback); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const AppError& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, AppError> m_state;
};

// Success with nothing to return, or the failure.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(AppError error) : m_error(std::move(error)) {}

    bool has_value() const { return !m_error.has_value(); }
    explicit operator bool() const { return has_value(); }
    const AppError& error() const { return *m_error; }

private:
    std::optional<AppError> m_error;
};

using Status = Result<void>;
