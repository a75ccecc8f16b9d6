#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The pictures of the viewer, drawn for it as SVG.
namespace LevelImages {

// The icon of one level bit (1 information, 2 warning, 4 error, 8 alarm).
QIcon LevelIcon(int bit);
// Level image n: 64x16 with the icons of the level bits set in n side by side (n in 0..15).
const QPixmap& LevelImage(int n);
// The filter tree's image n: 0 module, 1 case, 2 custom, 3 reference, 4 string, 5 to 7 the
// groups of modules, cases and custom filters.
QIcon FilterImage(int n);
// The picture under the pointer while list rows are dragged: one row, or several.
QPixmap RowsDragImage(bool several);
// The background of a row of the given level for level colours (see EntryListModel).
QColor LevelTint(int level);
// The mark of a marked row: a small filled circle.
const QPixmap& MarkIcon();
// The program's icon.
QIcon ProgramIcon();
// Toolbar icons come from the desktop's icon theme; without one, from Adwaita.
void SelectIconTheme();

}  // namespace LevelImages
