#pragma once
// The values of the number field apart from the control: how a value of each kind is written
// and read back, which characters may be typed, and how far a step goes. Dates are days since
// 1899-12-30 in a double, the fraction being the time of day; they are converted through
// QDateTime and written in the formats of a QLocale.

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

// A gadget, so that forms stream the kind by name.
struct TEditValueTypes
{
    Q_GADGET

public:
    enum TEditValueType {
        vtInteger,
        vtHex,
        vtBinary,
        vtFloat,
        vtTime,
        vtDate,
        vtDateTime
    };
    Q_ENUM(TEditValueType)
};
using TEditValueType = TEditValueTypes::TEditValueType;
using enum TEditValueTypes::TEditValueType;

// Days since 1899-12-30 and back. The whole part is the day (also below 0), the fraction's
// absolute value the time of day.
QDateTime DaysToDateTime(double Days);
double DateTimeToDays(const QDateTime &Value);

// The binary digits, most significant first, a negative value as its 32-bit two's complement,
// padded with "0" to at least Digits characters.
QString IntToBin(int64_t Value, int Digits);
// Raises EConvertError "Invalid binary number" for any character other than 0 and 1.
int64_t BinToInt(const QString &Text);

// The date and time formats of a locale as the field writes and reads them. The short formats,
// with the year always written with four digits (a two-digit year would not read back as the
// same year), the date fields in the locale's order, and the separators.
struct TFieldDateFormats
{
    enum TDatePart {
        dpDay,
        dpMonth,
        dpYear
    };
    QString Date;
    QString Time;
    QString DateTime;
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    // The part each date field (0, 1, 2 from the left) holds.
    std::array<TDatePart, 3> Order {dpDay, dpMonth, dpYear};

    static TFieldDateFormats Of(const QLocale &Locale);
};

// The text of V for a kind; V is not clamped here.
QString FormatFieldValue(double V, TEditValueType Type, int Precision, const QLocale &Locale);
// False when the text does not read as that kind.
bool ParseFieldValue(const QString &Text, TEditValueType Type, const QLocale &Locale, double &V);

// Whether a typed character is let through for a kind; a full stop or comma typed in a real
// number becomes the locale's decimal separator.
bool FilterFieldChar(QChar &C, TEditValueType Type, const QLocale &Locale);

// The signed change one step up (Up) or down makes to V. Numbers step by Increment; the date
// and time kinds step the field under the caret: Before is the text left of the caret.
double FieldStep(double V, TEditValueType Type, double Increment, const QString &Before, bool Up,
    const QLocale &Locale);
