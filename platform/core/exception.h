#pragma once
// The one family of failures: every error the program reports is an Exception carrying a
// user-readable message. Handlers catch it once per user action; EAbort is swallowed there.

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &Message() const { return FMessage; }
    // The class name as the top-level reports print it ("EConvertError").
    virtual const char *ClassName() const { return "Exception"; }
    void SetMessage(const QString &message);
    const char *what() const noexcept override;

private:
    QString FMessage;
    QByteArray FUtf8;
};

// The silent abort: ends an operation without telling the user anything.
class EAbort : public Exception
{
public:
    EAbort();
    explicit EAbort(const QString &message) : Exception(message) {}
    const char *ClassName() const override { return "EAbort"; }
};

// Declares a failure class that only names itself.
#define KORVEX_EXCEPTION(Name, Base)                                                               \
    class Name : public Base                                                                       \
    {                                                                                              \
    public:                                                                                        \
        using Base::Base;                                                                          \
        const char *ClassName() const override { return #Name; }                                   \
    }

KORVEX_EXCEPTION(EConvertError, Exception);
KORVEX_EXCEPTION(EInOutError, Exception);     // a file could not be read or written
KORVEX_EXCEPTION(EFOpenError, EInOutError);   // a file could not be opened
KORVEX_EXCEPTION(EFCreateError, EInOutError); // a file could not be created
KORVEX_EXCEPTION(EReadError, EInOutError);    // a stream or a text form could not be read
KORVEX_EXCEPTION(EWriteError, EInOutError);   // a stream could not be written

// Throws EAbort ("Operation aborted"), the silent way out of a user action.
[[noreturn]] void Abort();

KORVEX_EXCEPTION(EListError, Exception); // a list or collection index outside its bounds
