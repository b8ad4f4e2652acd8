/*
 * Turns a list of macros into the bytes of a macro file and back, and holds the index-checked
 * edits of a macro's events. The writer appends to one growing array while the reader walks a
 * cursor over its input in the same field order, so both sides must change together. A failed read
 * throws, and the half-built list is freed with its owners.
 */
#include "engine/services/macros/macrofile.h"

#include "platform/core/exception.h"

#include <QtEndian>

#include <algorithm>

namespace {

[[noreturn]] void InvalidFormat()
{
    throw Exception(QStringLiteral("Invalid stream format"));
}

// A macro holds at least its name length and its event count, an event its command and its
// data length: no count may promise more records than the bytes left could hold.
constexpr qsizetype MinRecordSize = 8;

class TReader
{
public:
    // The view does not own its bytes, so the caller's buffer must outlive the reader.
    explicit TReader(QByteArrayView Bytes) : FBytes(Bytes) {}

    qsizetype Left() const { return FBytes.size() - FPos; }

    int32_t Int()
    {
        if (Left() < 4)
            InvalidFormat();
        const int32_t v = qFromLittleEndian<int32_t>(FBytes.data() + FPos);
        FPos += 4;
        return v;
    }

    // A count of records, each at least MinRecordSize bytes long.
    int Count()
    {
        const int32_t n = Int();
        // Dividing the bytes left avoids the overflow that multiplying n could cause. With 20
        // bytes left, 20 / 8 allows 2 records and a count of 3 is refused.
        if (n < 0 || n > Left() / MinRecordSize)
            InvalidFormat();
        return n;
    }

    QString Text()
    {
        const int32_t n = Int();
        // This one check covers the whole loop below, which reads without further tests: 5 bytes
        // left allow 2 code units.
        if (n < 0 || n > Left() / 2)
            InvalidFormat();
        QString s(n, Qt::Uninitialized);
        for (int32_t i = 0; i < n; ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(FBytes.data() + FPos + 2 * i));
        FPos += 2 * qsizetype(n);
        return s;
    }

private:
    QByteArrayView FBytes;
    qsizetype FPos = 0;
};

void PutInt(QByteArray &Out, int32_t Value)
{
    char b[4];
    qToLittleEndian<int32_t>(Value, b);
    Out.append(b, 4);
}

// Code units are copied undecoded, so a surrogate pair counts as 2 and a lone surrogate survives
// the round trip.
void PutText(QByteArray &Out, const QString &Text)
{
    PutInt(Out, int32_t(Text.size()));
    for (QChar c : Text) {
        char b[2];
        qToLittleEndian<quint16>(c.unicode(), b);
        Out.append(b, 2);
    }
}

} // namespace

void TMacroRecord::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FEvents.erase(FEvents.begin() + Index);
}

// An index out of range changes nothing. On A B C D, Move(0, 2) gives B C A D and Move(3, 1) gives
// A D B C.
void TMacroRecord::Move(int From, int To)
{
    if (From < 0 || From >= Count() || To < 0 || To >= Count() || From == To)
        return;
    if (From < To)
        std::rotate(FEvents.begin() + From, FEvents.begin() + From + 1, FEvents.begin() + To + 1);
    else
        std::rotate(FEvents.begin() + To, FEvents.begin() + From, FEvents.begin() + From + 1);
}

// Entries must not be null. An empty list still yields its count, four zero bytes.
QByteArray WriteMacroFile(const TMacroList &Macros)
{
    QByteArray out;
    PutInt(out, int32_t(Macros.size()));
    for (const std::unique_ptr<TMacroRecord> &macro : Macros) {
        PutText(out, macro->Name());
        PutInt(out, macro->Count());
        for (const TMacroEvent &event : macro->EventList()) {
            PutInt(out, event.Command);
            PutText(out, event.Data);
        }
    }
    return out;
}

TMacroList ReadMacroFile(QByteArrayView Bytes)
{
    TReader in(Bytes);
    TMacroList macros;
    const int count = in.Count();
    macros.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto macro = std::make_unique<TMacroRecord>();
        macro->SetName(in.Text());
        const int events = in.Count();
        for (int e = 0; e < events; ++e) {
            TMacroEvent event;
            event.Command = in.Int();
            event.Data = in.Text();
            macro->Add(std::move(event));
        }
        macros.push_back(std::move(macro));
    }
    return macros;
}
