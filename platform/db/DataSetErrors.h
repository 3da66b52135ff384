#pragma once

#include <QString>
#include <stdexcept>

namespace platform::db {

// A refusal of a dataset operation (wrong state, a required field left empty, a bad filter...).
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Stops the operation under way without a message: screens show nothing for it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Raises the silent abort from an event handler.
[[noreturn]] void Abort();

} // namespace platform::db
