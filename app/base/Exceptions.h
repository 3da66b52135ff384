#pragma once
// The system's refusals. EZnException carries business-rule refusals (a closed period included),
// InitError validation failures and refused rights in screens, UMAccessError refused rights in
// dataset events. Screens show all three as message boxes (ui::Guarded does).
#include <QString>
#include <stdexcept>

class EZnException : public std::runtime_error {
public:
    explicit EZnException(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class InitError : public std::runtime_error {
public:
    explicit InitError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class UMAccessError : public std::runtime_error {
public:
    explicit UMAccessError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
