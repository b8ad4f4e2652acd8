// Style lists, the style cache, style entries and border lines.

#include "engine/text/styles/styles.h"

#include "engine/text/support/servicehooks.h"
#include "platform/gui/canvas.h"

// Copies style lists by name or as a whole, shares equal styles through a cache, collects styled
// stretches of text, and measures and draws border lines. Dialog edits are made on a copy, so a
// cancelled dialog leaves the list as it was. The cache hands out positions in its vector, which
// stay valid only until an earlier style is deleted or the cache is cleared. Border widths appear
// both in the measuring function and in the pen setup, and the two must agree.
TStylesCollection::TStylesCollection(TComponent *SyntOwner) : TTypedCollection(SyntOwner) {}

int TStylesCollection::Synchronize(const TStylesCollection *Source)
{
    if (!Source)
        return 0;
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        TSyntaxFormat *style = Items(i);
        // A missing name gives null here, so a style without a counterpart in Source keeps its
        // values and is not counted.
        if (auto *match = qobject_cast<TSyntaxFormat *>(Source->ItemByName(style->DisplayName()))) {
            style->Assign(match);
            ++count;
        }
    }
    return count;
}

TSyntStyles::TSyntStyles(TComponent *AOwner)
    : TLoadableComponent(AOwner), FStyles(std::make_unique<TStylesCollection>())
{}

TSyntStyles::~TSyntStyles() = default;

void TSyntStyles::SetStyles(TStylesCollection *Value)
{
    FStyles->Assign(Value);
}

bool TSyntStyles::Customize(bool AllowListOper)
{
    TStylesCollection copy;
    copy.Assign(FStyles.get());
    if (!CustomizeStylesDlg(&copy, AllowListOper))
        return false;
    FStyles->Assign(&copy);
    return true;
}

int TStyleCache::AddStyle(std::unique_ptr<TSyntaxFormat> Style)
{
    // IsEqual ignores borders and names, so a style differing only there is folded into the first
    // match; AddNoCheck keeps it apart. Style must not be null, since the next search would
    // dereference the stored null.
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->IsEqual(Style.get()))
            return int(i);
    return AddNoCheck(std::move(Style));
}

int TStyleCache::AddNoCheck(std::unique_ptr<TSyntaxFormat> Style)
{
    FList.push_back(std::move(Style));
    return int(FList.size()) - 1;
}

void TStyleCache::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // Later styles move down by one: after deleting index 1, the style that was at 3 is at 2, so
    // indexes kept by callers need adjusting.
    FList.erase(FList.begin() + Index);
}

int TStyleEntries::Add(TSyntaxFormat *AStyle, int AStartPos, int AEndPos, bool AIsDynoStyle)
{
    FList.emplace_back(AStyle, AStartPos, AEndPos, AIsDynoStyle);
    return int(FList.size()) - 1;
}

int BorderLineWidth(TBorderLineType BorderType)
{
    switch (BorderType) {
    case blNone:
        return 0;
    case blSolid2:
    case blWavyLine:
        return 2;
    case blSolid3:
    // Two one-pixel lines with a one-pixel gap, matching the offsets -1 and +1 in DrawBorderLine.
    case blDouble:
        return 3;
    default:
        return 1;
    }
}

void DrawBorderLine(TCanvas &Canvas, TBorderLineType BorderType, QPoint P1, QPoint P2)
{
    Canvas.SetPenWidth(1);
    switch (BorderType) {
    case blNone:
        return;
    case blDash:
        Canvas.SetPenStyle(TPen::psDash);
        break;
    case blDot:
        Canvas.SetPenStyle(TPen::psDot);
        break;
    case blDashDot:
        Canvas.SetPenStyle(TPen::psDashDot);
        break;
    case blDashDotDot:
        Canvas.SetPenStyle(TPen::psDashDotDot);
        break;
    case blSolid2:
        Canvas.SetPenStyle(TPen::psSolid);
        Canvas.SetPenWidth(2);
        break;
    case blSolid3:
        Canvas.SetPenStyle(TPen::psSolid);
        Canvas.SetPenWidth(3);
        break;
    default:
        Canvas.SetPenStyle(TPen::psSolid);
        break;
    }
    const bool horizontal = P1.y() == P2.y();
    const bool vertical = P1.x() == P2.x();
    if (BorderType == blDouble) {
        if (horizontal) {
            Canvas.MoveTo(P1.x(), P1.y() - 1);
            Canvas.LineTo(P2.x(), P1.y() - 1);
            Canvas.MoveTo(P1.x(), P1.y() + 1);
            Canvas.LineTo(P2.x(), P1.y() + 1);
        } else {
            Canvas.MoveTo(P1.x() - 1, P1.y());
            Canvas.LineTo(P1.x() - 1, P2.y());
            Canvas.MoveTo(P1.x() + 1, P1.y());
            Canvas.LineTo(P1.x() + 1, P2.y());
        }
        return;
    }
    // A slanted wavy line is drawn as a plain straight one by the last two calls.
    if (BorderType == blWavyLine && (horizontal || vertical)) {
        Canvas.MoveTo(P1.x(), P1.y());
        int d = 1;
        if (horizontal) {
            // A zigzag of 2-pixel steps rising 2 pixels.
            for (int x = P1.x(); x <= P2.x() - 2; d = 1 - d) {
                // From x = 0 to 5 the points are (2, y-2) and (4, y); the loop then stops, so an
                // odd last pixel stays undrawn.
                x += 2;
                Canvas.LineTo(x, P1.y() - 2 * d);
            }
        } else {
            for (int y = P1.y(); y <= P2.y() - 2; d = 1 - d) {
                y += 2;
                Canvas.LineTo(d ? P1.x() + 1 : P1.x() - 1, y);
            }
        }
        return;
    }
    Canvas.MoveTo(P1.x(), P1.y());
    Canvas.LineTo(P2.x(), P2.y());
}
