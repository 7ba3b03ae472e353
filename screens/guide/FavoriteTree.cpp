/*
 * Keeps a tree of favourites in a text file with one line per node, where leading tabs give the
 * depth and the text is in code page 932. Load reads the file through Parse, and Save writes the
 * output of Format to the main file and then to a backup. A file that cannot be opened or has a
 * broken structure yields a tree with only the root, so callers always get a root node.
 */
#include "FavoriteTree.h"

#include "AtomicFile.h"
#include "Cp932.h"

#include <QDir>
#include <QFile>

// The returned pointer is owned by Children. It stays valid when more nodes are added, since each
// node is allocated on its own.
TFavoriteNode *TFavoriteNode::add(const QString &text)
{
    auto node = std::make_unique<TFavoriteNode>();
    node->Text = text;
    node->Parent = this;
    Children.push_back(std::move(node));
    return Children.back().get();
}

namespace FavoriteFile {

namespace {

std::unique_ptr<TFavoriteNode> rootOnly()
{
    auto root = std::make_unique<TFavoriteNode>();
    root->Text = RootText;
    return root;
}

void formatNode(const TFavoriteNode &node, int depth, QByteArray &out)
{
    out += QByteArray(depth, '\t');
    out += Cp932::encode(node.Text);
    out += "\r\n";
    for (const auto &child : node.Children)
        formatNode(*child, depth + 1, out);
}

} // namespace

QString RewriteOldEntry(const QString &text)
{
    static const QString mark = QStringLiteral(" － ");
    const qsizetype at = text.indexOf(mark);
    const qsizetype colon = text.indexOf(u':');
    // Text lacking either the mark or a colon is not an old entry and passes unchanged.
    if (at < 0 || colon < 0)
        return text;
    return text.left(colon + 1) + u' ' + text.mid(at + 4);
}

std::unique_ptr<TFavoriteNode> Parse(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    std::unique_ptr<TFavoriteNode> root;
    std::vector<TFavoriteNode *> path; // path[d]: the last node at depth d
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        int depth = 0;
        while (depth < line.size() && line[depth] == '\t')
            ++depth;
        const QString text = Cp932::decode(line.mid(depth));
        if (!root) {
            if (depth != 0)
                return rootOnly();
            root = std::make_unique<TFavoriteNode>();
            root->Text = text;
            path = { root.get() };
            continue;
        }
        // A second top-level line joins the root's children, so nothing of the file is lost.
        const int level = std::max(depth, 1);
        // A line may be at most one level deeper than the one before. After a node at depth 1,
        // path holds 2 entries: depth 2 is accepted, depth 3 has no parent and rejects the whole
        // file.
        if (level > static_cast<int>(path.size()))
            return rootOnly();
        // Cutting the path to level entries leaves the parent at its end: a depth 1 line after a
        // depth 3 line goes back to the root.
        path.resize(level);
        TFavoriteNode *node = path.back()->add(RewriteOldEntry(text));
        path.push_back(node);
    }
    return root ? std::move(root) : rootOnly();
}

QByteArray Format(const TFavoriteNode &root)
{
    QByteArray out;
    formatNode(root, 0, out);
    return out;
}

std::unique_ptr<TFavoriteNode> Load(const QString &folder)
{
    QFile file(QDir(folder).filePath(QLatin1String(FileName)));
    if (!file.open(QIODevice::ReadOnly))
        return rootOnly();
    return Parse(file.readAll());
}

bool Save(const QString &folder, const TFavoriteNode &root, QString *error)
{
    const QByteArray bytes = Format(root);
    const QDir dir(folder);
    // The backup is written only after the main file succeeded, so a failure there leaves the
    // earlier backup alone.
    return writeFileAtomically(dir.filePath(QLatin1String(FileName)), bytes, error)
        && writeFileAtomically(dir.filePath(QLatin1String(BackupName)), bytes, error);
}

} // namespace FavoriteFile

// Tries "New Folder", then "New Folder1" up to "New Folder999", and compares names with letter
// case.
QString NewFolderName(const QStringList &folderNamesOfParent)
{
    const QString base = QStringLiteral("New Folder");
    for (int i = 0; i < 1000; ++i) {
        const QString name = i == 0 ? base : base + QString::number(i);
        if (!folderNamesOfParent.contains(name))
            return name;
    }
    return base + QStringLiteral("1000");
}

bool IsCodePage932Text(const QString &text)
{
    // Composing first lets a kana followed by a separate voicing mark count as the single
    // character that the code page has. Characters it lacks do not survive the round trip and make
    // the comparison fail.
    const QString nfc = text.normalized(QString::NormalizationForm_C);
    return Cp932::decode(Cp932::encode(nfc)) == nfc;
}
