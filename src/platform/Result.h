#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// A failure as the suite reports it: a number, where it came from, and its text. Windows turn it
// into the standard error boxes (shell/ErrorBoxes.h) or their own wording. The domain says whose
// number it is, since the same number means different things to the system (errno 2, no such file)
// and to SQLite (2, an internal fault): code that acts on a number asks `is(domain, number)`.
struct AppError
{
    enum class Domain {
        System,      // errno
        Sqlite,      // SQLite's result codes
        Transfer,    // the transfer control's numbers (InetErrors) and the FTP server's replies
        Registry,    // the registry stand-in (RegistryStore, cRegistry)
        Application, // the numbers the program itself raises, as the older platform numbered them
    };

    Domain domain = Domain::Application;
    qint64 number = 0;
    QString source;
    QString description;

    // A failed system call: the errno value and the system's text for it.
    static AppError system(int err, QString source = {});
    // The errno value with a text of the caller's, such as the file it was about.
    static AppError system(int err, QString source, QString description);
    static AppError sqlite(qint64 code, QString source, QString description);
    static AppError transfer(qint64 number, QString source, QString description);
    static AppError registry(qint64 number, QString source, QString description);
    static AppError application(qint64 number, QString source, QString description);

    bool is(Domain d, qint64 n) const { return domain == d && number == n; }
    friend bool operator==(const AppError&, const AppError&) = default;
};

// The source of an error raised by one of the program's classes: the program's name, ".", and the
// class name ("VelmoraV2.cZip"). Sources that the design gives as a fixed text ("CodeModule::VBUnzip2")
// are written as they are.
QString errorSource(QStringView className);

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
