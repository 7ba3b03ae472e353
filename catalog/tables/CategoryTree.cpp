/*
 * Turns category rows into a tree of up to four levels below a root, and lists its nodes with
 * parents before children. Each row is walked from level 1 down; a node is looked up by key prefix
 * and text and made only when the lookup finds none. Parents are found by the same lookup, so a
 * parent must already stand in the tree when its child is added.
 */
#include "CategoryTree.h"

#include "CatalogFiles.h"

namespace {

// Characters of the row key that identify the ancestor of each level.
int prefixLength(int level)
{
    // Slot 0 is a filler, so that the level is the index: for key "0112233", level 3 compares
    // "01122".
    static const int lengths[] = { 0, 2, 3, 5, 7 };
    return (level >= 1 && level <= 4) ? lengths[level] : 0;
}

void collect(const TCategoryNode *node, std::vector<const TCategoryNode *> &out)
{
    out.push_back(node);
    for (const auto &c : node->Children)
        collect(c.get(), out);
}

// The first node in tree order whose ID matches the key over the prefix of the node's own
// level and whose text is the given one.
TCategoryNode *findNode(TCategoryNode *node, const QString &key, const QString &text)
{
    // The root has no Data and so never matches, whatever its text.
    if (node->Data) {
        const int len = prefixLength(node->Data->Level);
        if (node->Text == text && node->Data->BunruiID.left(len) == key.left(len))
            return node;
    }
    for (const auto &c : node->Children)
        if (TCategoryNode *hit = findNode(c.get(), key, text))
            return hit;
    return nullptr;
}

} // namespace

std::vector<const TCategoryNode *> TCategoryNode::flatten() const
{
    // The pointers stay owned by the tree and are valid only while it lives.
    std::vector<const TCategoryNode *> out;
    collect(this, out);
    return out;
}

std::unique_ptr<TCategoryNode> BuildCategoryTree(const QList<TTableRow> &rows)
{
    auto root = std::make_unique<TCategoryNode>();
    root->Text = QStringLiteral("取扱商品一覧");
    const char *table = CatalogFiles::IndexTbl;
    for (const TTableRow &row : rows) {
        QStringList names;
        for (int i = 0; i < 4; ++i)
            names.append(row.field(i, table));
        bool numberOk = false;
        const QString indexText = row.field(4, table).trimmed();
        // Text that is no number counts as 0, while "70000" throws, since DispIndex holds 16 bits.
        int dispIndex = indexText.toInt(&numberOk);
        if (!numberOk)
            dispIndex = 0;
        else if (dispIndex < 0 || dispIndex > 65535)
            throw ECatalogTableError(
                QStringLiteral("%1 %2: 表示順 %3 が範囲外です").arg(QLatin1String(table), row.Key, indexText));
        const QString html = row.field(5, table);
        const bool hidden = row.field(6, table) == QLatin1String("1");
        const QString delFlg = row.field(7, table);

        TCategoryNode *parent = root.get();
        for (int level = 1; level <= 4; ++level) {
            const QString &name = names[level - 1];
            if (name.isEmpty())
                break;
            if (level > 1) {
                // Looked up anew for each level, because the level above may have been found in
                // the tree, or left out as hidden, instead of being made by this row.
                parent = findNode(root.get(), row.Key.left(prefixLength(level - 1)), names[level - 2]);
                if (!parent)
                    break; // the parent is missing: nothing at this level or below
            }
            if (findNode(root.get(), row.Key.left(prefixLength(level)), name))
                continue;
            auto data = std::make_unique<TQuarnBunrui>();
            data->Level = quint16(level);
            data->DispIndex = quint16(dispIndex);
            data->BunruiID = level == 1 ? row.Key.left(2) : row.Key;
            data->IndexName = names[0];
            data->CHUBunrui = names[1];
            data->Category = names[2];
            data->ShouBunrui = names[3];
            data->HtmlFile = html;
            data->DispOK = !hidden;
            data->DelFlg = delFlg;
            // Data is freed here; the next level then finds no parent and ends the row.
            if (hidden)
                continue; // the record is made but the node is not added
            auto node = std::make_unique<TCategoryNode>();
            node->Text = name;
            node->Data = std::move(data);
            node->Parent = parent;
            parent->Children.push_back(std::move(node));
        }
    }
    return root;
}
