#pragma once
// The mini-HTML texts of the catalogue page display: group tiles, product cells (single and
// shared), their hidden data between "<Z>" and "</Z>", and the edits a click makes in them.
// Picture sources are "file://" addresses below the document folder (given with a trailing
// "/").

#include "IndexTables.h"

#include <QPoint>
#include <QString>
#include <QStringList>

namespace PageCells {

inline const QString SelectLink = QStringLiteral("クリックして選択");
inline const QString PictureLink = QStringLiteral("クリックして写真／図形の切り替え");
inline const QString RedMarker = QStringLiteral("<FONT size=\"8\" color=\"clRed\"> ● </FONT>");
inline const QString BlankMarker = QStringLiteral("<FONT size=\"8\" color=\"clBlack\"> 　 </FONT>");

// The pictures of the document folder.
struct TPictures
{
    QString DocFolder; // with a trailing "/"
    // "file://" + the file below the document folder.
    QString url(const QString &relative) const { return QStringLiteral("file://") + DocFolder + relative; }
    QString eventIcon(const QString &kind) const
    {
        return url(QStringLiteral("img/evt_icon") + kind + QStringLiteral(".jpg"));
    }
    QString spacer() const { return url(QStringLiteral("img/spacer.bmp")); }
    QString button(const char *name) const { return url(QStringLiteral("img/") + QLatin1String(name)); }
    // The photo of a code, or "no_data.jpg" when it has none.
    QString photo(const QString &code) const;
    // The group picture, or "no_data.jpg".
    QString group(const QString &groupId) const;
};

// An event-icon kind that shows an icon: neither empty nor "0".
inline bool HasEventIcon(const QString &kind) { return !kind.isEmpty() && kind != QLatin1String("0"); }

// The cell of a code alone at its position.
QString SingleCell(const TMirvCDInfo &code, const TPictures &pictures);
// The cell of the codes sharing one position (ordered by their display index as text); the
// selected one is the searched code when it is among them, else the first.
QString SharedCell(const TMirvFuku &cell, const QString &searchedCode, const TPictures &pictures);
// Orders the codes of a shared cell by display index compared as text (stable).
void SortShared(TMirvFuku &cell);

// The hidden data of a cell: the selected index and the codes with their kinds.
struct THiddenData
{
    int Selected = 0;
    QStringList Codes, Kinds;
    QString selectedCode() const { return Codes.value(Selected); }
};
QString HiddenText(const QString &cell);
THiddenData ParseHidden(const QString &cell);
// The cell with a new selected index in its hidden data.
QString WithSelected(const QString &cell, int index);

// A click on line index of a shared cell: the event icon becomes that code's, the red marker
// moves to that line and the hidden data records it.
QString SelectSharedLine(const QString &cell, int index, const TPictures &pictures);
// The event icon of a cell switched to kind (replaced, removed, or inserted after "</Z>").
QString SwitchEventIcon(const QString &cell, const QString &kind, const TPictures &pictures);
// The product picture of a cell switched between photo and drawing; only the source of the
// picture behind the switch link changes, and a drawing that does not exist keeps the photo.
QString SwitchPicture(const QString &cell, bool toDrawing, const TPictures &pictures);

// A group tile; active marks it " ● ", else " ○ ".
QString GroupTile(const TGroupInfo &group, bool active, const TPictures &pictures);

// The favourites entry of a product code row: code, ": ", page name, " [", prefix and a blank,
// name, "(" details ")", "]".
QString FavoriteEntryText(const QString &code, const QStringList &fields, const QString &pageName);

// Position k = (r - 1) * matrixCols + c of matrix cell (c, r) in the list layout of w columns:
// the heading cell (column, row); the product cell is one row lower.
QPoint MatrixToListCell(int c, int r, int matrixCols, int w);

// Where a product code is: the page of its row, or for a code with "*" (a leading "*" means
// contains, else starts with) every shown code that matches, the page being the first hit's.
struct TCodeSearch
{
    QString Page;
    QStringList Hits;
    QString Error; // the message to show when nothing was found
};
TCodeSearch FindPageOfCode(const QString &code, const QString &programFolder = {});

} // namespace PageCells
