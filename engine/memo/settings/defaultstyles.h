/*
 * Declares the object that owns four text formats for one editor and reports their changes to that
 * editor's settings host. The formats are created with the object and are edited in place through
 * the getters or overwritten by value through the setters.
 */
#pragma once
// The editor's built-in styles: search marks, the selection, the current line and the mark
// drawn after a folded line. A change of any of them repaints the editor.

#include <QObject>
#include <memory>

class IMemoSettingsHost;
class TSyntaxFormat;
// The code moc generates for the properties needs the full TSyntaxFormat, while users of this
// header get by with the forward declaration.
Q_MOC_INCLUDE("engine/text/styles/styles.h")

class TDefaultStyles : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TSyntaxFormat *SelectioMark READ SelectioMark WRITE SetSelectioMark)
    Q_PROPERTY(TSyntaxFormat *SearchMark READ SearchMark WRITE SetSearchMark)
    Q_PROPERTY(TSyntaxFormat *CurrentLine READ CurrentLine WRITE SetCurrentLine)
    Q_PROPERTY(TSyntaxFormat *CollapseMark READ CollapseMark WRITE SetCollapseMark)

public:
    explicit TDefaultStyles(IMemoSettingsHost *Owner = nullptr);
    // Defined in the source file, because destroying the unique_ptr members needs the complete
    // TSyntaxFormat.
    ~TDefaultStyles() override;

    TSyntaxFormat *SelectioMark() const { return FSelectioMark.get(); }
    void SetSelectioMark(TSyntaxFormat *Value);
    TSyntaxFormat *SearchMark() const { return FSearchMark.get(); }
    void SetSearchMark(TSyntaxFormat *Value);
    TSyntaxFormat *CurrentLine() const { return FCurrentLine.get(); }
    void SetCurrentLine(TSyntaxFormat *Value);
    TSyntaxFormat *CollapseMark() const { return FCollapseMark.get(); }
    void SetCollapseMark(TSyntaxFormat *Value);

    void Assign(const TDefaultStyles &Source);

private:
    std::unique_ptr<TSyntaxFormat> MakeStyle();
    void Changed();

    // Not owned, and may be null; changes are then stored without a repaint.
    IMemoSettingsHost *FOwner;
    std::unique_ptr<TSyntaxFormat> FSearchMark;
    std::unique_ptr<TSyntaxFormat> FSelectioMark;
    std::unique_ptr<TSyntaxFormat> FCurrentLine;
    std::unique_ptr<TSyntaxFormat> FCollapseMark;
};
