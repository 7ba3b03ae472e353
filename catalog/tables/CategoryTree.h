#pragma once
// The category tree of the navigation guide, built from the category rows in file order.
// The screen shows it; the nodes here carry the data the screen's nodes hold.

#include "IndexTables.h"

#include <memory>
#include <vector>

struct TCategoryNode
{
    QString Text;
    std::unique_ptr<TQuarnBunrui> Data; // none for the root
    TCategoryNode *Parent = nullptr;
    std::vector<std::unique_ptr<TCategoryNode>> Children;

    // Nodes in tree order (the root first), as the screen's absolute indexes count them.
    std::vector<const TCategoryNode *> flatten() const;
};

// The root "取扱商品一覧" with the category nodes of the rows below it. A row's hide flag
// keeps every node that the row is the first to need out of the tree; a later row naming
// the same category without the flag adds it then. A row whose parent node is missing adds
// nothing at that level or below. Throws ECatalogTableError for a row with missing fields
// or a display index above 65535.
std::unique_ptr<TCategoryNode> BuildCategoryTree(const QList<TTableRow> &rows);
