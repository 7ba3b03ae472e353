#pragma once
// The favourites tree of the navigation guide as plain data: the file "QUARNW_Tree.dat" (one
// node a line in tree order, one tab per level below the top, code page 932; the first line
// is the root), the naming of new folders, and the legality of a move.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TFavoriteNode
{
    QString Text;
    TFavoriteNode *Parent = nullptr;
    std::vector<std::unique_ptr<TFavoriteNode>> Children;

    // An entry (a product code) is a node whose text holds ":"; every other node is a folder.
    bool isEntry() const { return Text.contains(u':'); }
    TFavoriteNode *add(const QString &text);
};

namespace FavoriteFile {

inline constexpr const char *FileName = "QUARNW_Tree.dat";
inline constexpr const char *BackupName = "QUARNW_Tree.bak";
inline const QString RootText = QStringLiteral("お気に入り");

// The tree read from the bytes of a file. Old entries ("code: word － rest") become the code,
// ":", a blank and the rest less its first character. Empty bytes, or a line indented deeper than
// one level below the line before it, give the root alone.
std::unique_ptr<TFavoriteNode> Parse(const QByteArray &bytes);
// The tree as the file holds it (CR LF line ends).
QByteArray Format(const TFavoriteNode &root);
// The file of a folder (the root alone when it is missing or damaged).
std::unique_ptr<TFavoriteNode> Load(const QString &folder);
// Writes the file and its backup copy, each through a temporary file and a rename; false with
// the reason when one could not be written.
bool Save(const QString &folder, const TFavoriteNode &root, QString *error = nullptr);

// An entry of the older form rewritten; other texts unchanged.
QString RewriteOldEntry(const QString &text);

} // namespace FavoriteFile

// "New Folder" with the first suffix (none, 1, 2, ... 999) that no folder among siblings has;
// "New Folder1000" when all are taken.
QString NewFolderName(const QStringList &folderNamesOfParent);

// True when every character of text has a code in code page 932.
bool IsCodePage932Text(const QString &text);

// Why a favourite cannot go under a target folder.
enum class TMoveCheck
{
    Ok,
    NoTarget,
    SameOrParent,
    IntoItself,
    TopNode
};

// The move of source under target, for any node type with a parent function (nullptr above
// the top). The top node never moves; the target may be neither the node, nor its parent, nor
// inside it.
template <typename Node, typename ParentOf> TMoveCheck CheckMove(Node source, Node target, ParentOf parentOf)
{
    if (!target)
        return TMoveCheck::NoTarget;
    if (!source || !parentOf(source))
        return TMoveCheck::TopNode;
    if (target == source || target == parentOf(source))
        return TMoveCheck::SameOrParent;
    for (Node n = parentOf(target); n; n = parentOf(n))
        if (n == source)
            return TMoveCheck::IntoItself;
    return TMoveCheck::Ok;
}
