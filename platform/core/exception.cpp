/*
 * Each message is kept twice, as QString and as UTF-8 bytes, so what() can return a pointer
 * without converting anything itself.
 */
#include "platform/core/exception.h"

Exception::Exception(const QString &message) : FMessage(message), FUtf8(message.toUtf8()) {}

Exception::~Exception() = default;

void Exception::SetMessage(const QString &message)
{
    FMessage = message;
    FUtf8 = message.toUtf8();
}

const char *Exception::what() const noexcept
{
    return FUtf8.constData();
}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

void Abort()
{
    throw EAbort();
}
