#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// A report that could not be produced; the text is meant for the operator.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace report
