// The mapping as text: the hexadecimal record of AsString, and the old "KeyInfo" form data.

#include "engine/memo/keys/keymapping.h"

#include "engine/text/textform/componentstream.h"
#include "platform/core/runtime.h"

#include <QByteArray>
#include <QtEndian>
#include <mutex>

namespace {

[[noreturn]] void StreamReadError()
{
    throw EReadError(QStringLiteral("Stream read error"));
}

// Fixes the byte order, so the text is the same on every platform and matches what TInt32Reader
// expects.
void PutInt32(QByteArray &Bytes, int32_t Value)
{
    char buf[4];
    qToLittleEndian<int32_t>(Value, buf);
    Bytes.append(buf, 4);
}

// A little-endian reader over a byte array that raises when a record runs past the end.
class TInt32Reader
{
public:
    explicit TInt32Reader(const QByteArray &Bytes) : FBytes(Bytes) {}
    bool AtEnd() const { return FPos >= FBytes.size(); }
    qsizetype Remaining() const { return FBytes.size() - FPos; }
    int32_t Read()
    {
        if (Remaining() < 4)
            StreamReadError();
        const int32_t v = qFromLittleEndian<int32_t>(FBytes.constData() + FPos);
        FPos += 4;
        return v;
    }
    // A count of records of at least MinSize bytes each that must fit in what is left.
    int ReadCount(qsizetype MinSize)
    {
        const int32_t n = Read();
        // Dividing what is left avoids the overflow that multiplying the count could cause. With
        // 12 bytes left and MinSize 4, counts 0 to 3 pass. The bound also keeps a damaged count
        // from making the caller reserve a huge amount of memory.
        if (n < 0 || (MinSize > 0 && qsizetype(n) > Remaining() / MinSize))
            StreamReadError();
        return n;
    }

private:
    // Only a reference is held, so the byte array must outlive the reader.
    const QByteArray &FBytes;
    qsizetype FPos = 0;
};

// One parsed command; each inner vector holds the keys of one stroke in pressing order.
struct TCommandRecord
{
    int Command;
    std::vector<std::vector<int32_t>> Strokes;
};

// The whole text decoded and parsed before anything changes.
std::vector<TCommandRecord> ParseKeyRecords(const QString &Text)
{
    // Two digits make one byte, so an odd length cannot be a complete record.
    if (Text.size() % 2 != 0)
        StreamReadError();
    QByteArray bytes(Text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int hi = HexDigitValue(Text[2 * i]);
        const int lo = HexDigitValue(Text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            StreamReadError();
        bytes[i] = char(hi * 16 + lo);
    }
    std::vector<TCommandRecord> records;
    TInt32Reader reader(bytes);
    while (!reader.AtEnd()) {
        TCommandRecord record;
        record.Command = reader.Read();
        // Each stroke takes at least the 4 bytes of its own key count, and each key below takes
        // exactly 4, hence the minimum size in both calls.
        const int strokes = reader.ReadCount(4);
        record.Strokes.resize(size_t(strokes));
        for (auto &stroke : record.Strokes) {
            const int keys = reader.ReadCount(4);
            stroke.reserve(size_t(keys));
            for (int k = 0; k < keys; ++k)
                stroke.push_back(reader.Read());
        }
        records.push_back(std::move(record));
    }
    return records;
}

// All elements are checked and collected before the mapping is called, so a wrong kind changes
// nothing. The cast is valid because this reader is registered for TSyntKeyMapping's meta-object.
void ReadKeyInfoValue(QObject *Object, const TTextValue &Value)
{
    if (Value.Kind != TTextValue::vkList)
        throw EReadError(QStringLiteral("Invalid property value"));
    std::vector<int64_t> values;
    values.reserve(Value.Elements.size());
    for (const TTextValue &e : Value.Elements) {
        if (e.Kind != TTextValue::vkInteger)
            throw EReadError(QStringLiteral("Invalid property value"));
        values.push_back(e.Int);
    }
    static_cast<TSyntKeyMapping *>(Object)->ReadKeyInfo(values);
}

} // namespace

void RegisterKeyMappingFormData()
{
    // Every mapping constructor calls this; the flag keeps it to one registration, even when
    // mappings are created on several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDefinedProperty(
            TSyntKeyMapping::staticMetaObject, QStringLiteral("KeyInfo"), ReadKeyInfoValue);
    });
}

// Writes the number, the stroke count, then a key count and keys for each stroke. Command 5 with
// the single key 0x404B becomes 05000000 01000000 01000000 4B400000, without the spaces. A command
// without strokes is still written with count 0, so reading the text back clears its bindings.
// Texts, categories and OptionalControlKeys are not part of the record.
QString TSyntKeyMapping::AsString() const
{
    QByteArray bytes;
    for (int i = 0; i < FItems->Count(); ++i) {
        const TecCommandItem *item = FItems->Items(i);
        if (item->Command() == 0)
            continue;
        const TKeyStrokes *strokes = item->KeyStrokes();
        PutInt32(bytes, item->Command());
        PutInt32(bytes, strokes->Count());
        for (int k = 0; k < strokes->Count(); ++k) {
            const TKeyDefs *keys = strokes->Items(k)->KeyDefs();
            PutInt32(bytes, keys->Count());
            for (int d = 0; d < keys->Count(); ++d)
                PutInt32(bytes, keys->Items(d)->ShortCut());
        }
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

void TSyntKeyMapping::SetAsString(const QString &Value)
{
    // Text shorter than one byte is ignored rather than raised as an error, so an empty value
    // leaves the bindings alone.
    if (Value.size() < 2)
        return;
    // Parsing finishes before the first stroke is cleared, so an error leaves the mapping as it
    // was. Commands the text does not name keep their strokes.
    const std::vector<TCommandRecord> records = ParseKeyRecords(Value);
    for (const TCommandRecord &record : records) {
        TecCommandItem *item = CommandByID(record.Command);
        if (!item)
            continue; // commands this mapping lacks are skipped with their data
        TKeyStrokes *strokes = item->KeyStrokes();
        TCollectionUpdate update(strokes);
        // The record replaces the strokes instead of adding to them; if a command number occurs
        // twice in the text, the last record wins.
        strokes->Clear();
        for (const auto &keys : record.Strokes) {
            TKeyStroke *stroke = strokes->Add();
            for (int32_t key : keys)
                stroke->KeyDefs()->Add()->SetShortCut(TShortCut(key & 0xFFFF));
        }
    }
}

void TSyntKeyMapping::ReadKeyInfo(const std::vector<int64_t> &Values)
{
    if (Values.size() % 3 != 0)
        throw EReadError(QStringLiteral("Invalid property value"));
    // Signed and unsigned spellings of a 32-bit value are both accepted: -1 and 4294967295 become
    // the same 0xFFFFFFFF in the casts below. This check runs before the defaults are added, so
    // bad data leaves the mapping unchanged.
    for (int64_t v : Values)
        if (v < INT32_MIN || v > int64_t(UINT32_MAX))
            throw EReadError(QStringLiteral("Invalid property value"));
    AddDefaultCommands();
    for (size_t i = 0; i < Values.size(); i += 3) {
        // The defaults were just appended, and lookup prefers the later of equal numbers, so the
        // fresh default is changed even if the mapping already held that command.
        TecCommandItem *item = CommandByID(int(int32_t(uint32_t(Values[i]))));
        if (!item)
            continue;
        TKeyStrokes *strokes = item->KeyStrokes();
        TCollectionUpdate update(strokes);
        // The two values replace the default strokes entirely. A triple whose keys are both 0
        // leaves the command unbound.
        strokes->Clear();
        strokes->AddDbl(uint32_t(Values[i + 1]));
        strokes->AddDbl(uint32_t(Values[i + 2]));
    }
}
