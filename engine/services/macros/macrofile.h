#pragma once
// The macro file: no header, 32-bit little-endian signed integers and UTF-16LE texts without
// terminator, each text preceded by its length in code units.
//   macro count, then per macro: name, event count, then per event: command, data.
// Reading checks every count against the bytes that remain, so a cut or forged file is
// refused ("Invalid stream format") before anything is allocated for it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

// One recorded command and its data in text form ("2;0" for a relative move).
struct TMacroEvent
{
    int Command = 0;
    QString Data;

    friend bool operator==(const TMacroEvent &, const TMacroEvent &) = default;
};

// One macro: a name (empty for a new one) and its events in order.
class TMacroRecord
{
public:
    QString Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    int Count() const { return int(FEvents.size()); }
    const TMacroEvent &Events(int Index) const { return FEvents.at(size_t(Index)); }
    TMacroEvent &Events(int Index) { return FEvents.at(size_t(Index)); }
    const std::vector<TMacroEvent> &EventList() const { return FEvents; }
    void Add(TMacroEvent Event) { FEvents.push_back(std::move(Event)); }
    void Delete(int Index);
    // Moves the event at From so that it ends at index To.
    void Move(int From, int To);
    void Clear() { FEvents.clear(); }

private:
    QString FName;
    std::vector<TMacroEvent> FEvents;
};

using TMacroList = std::vector<std::unique_ptr<TMacroRecord>>;

QByteArray WriteMacroFile(const TMacroList &Macros);
// Raises Exception "Invalid stream format" for anything but a whole, well-formed list; bytes
// after the last macro are ignored.
TMacroList ReadMacroFile(QByteArrayView Bytes);
