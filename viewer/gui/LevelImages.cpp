/*
 * Turns the compiled-in SVG resources into the icons and pixmaps the windows draw with, and picks
 * the row tints. What is loaded from a resource goes through Picture, which registers the
 * resources on its first call, so callers need no set-up step. The level images and the mark are
 * painted once into function-local statics and handed out by reference from then on. Being
 * pixmaps, they need the GUI application object to exist before the first call.
 */
#include "viewer/gui/LevelImages.h"

#include <QPainter>
#include <array>

// The pictures are compiled into the library; a static library must register them itself.
static void RegisterPictures() {
  // The macro cannot be used inside a namespace, which is why this function stands outside
  // LevelImages.
  Q_INIT_RESOURCE(orxlogbook);
}

namespace LevelImages {
namespace {

QIcon Picture(const char* file) {
  // The comma expression yields a bool, so registration runs as the initialiser of a static: once,
  // before the first path is looked up.
  static const bool registered = (RegisterPictures(), true);
  Q_UNUSED(registered);
  return QIcon(QString::fromLatin1(file));
}

const char* LevelFile(int bit) {
  switch (bit) {
    case 1:
      return ":/icons/level-info.svg";
    case 2:
      return ":/icons/level-warning.svg";
    case 4:
      return ":/icons/level-error.svg";
    default:
      return ":/icons/level-alarm.svg";
  }
}

}  // namespace

QIcon LevelIcon(int bit) {
  return Picture(LevelFile(bit));
}

const QPixmap& LevelImage(int n) {
  static const std::array<QPixmap, 16> images = [] {
    std::array<QPixmap, 16> made;
    for (int image = 0; image < 16; ++image) {
      QPixmap pixmap(64, 16);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      for (int slot = 0; slot < 4; ++slot) {
        // Bit and place go together: image 5 (bits 1 and 4) has icons at x 0 and x 32, and the
        // places at 16 and 48 stay transparent.
        if ((image & (1 << slot)) != 0) {
          painter.drawPixmap(slot * 16, 0, LevelIcon(1 << slot).pixmap(16, 16));
        }
      }
      made[static_cast<std::size_t>(image)] = pixmap;
    }
    return made;
  }();
  // Only the low four bits count, so 16 gives image 0 and no value reaches past the array.
  return images[static_cast<std::size_t>(n & 15)];
}

QIcon FilterImage(int n) {
  static constexpr std::array<const char*, 8> kFiles = {
      ":/icons/filter-module.svg",    ":/icons/filter-case.svg",   ":/icons/filter-custom.svg",
      ":/icons/filter-reference.svg", ":/icons/filter-string.svg", ":/icons/group-module.svg",
      ":/icons/group-case.svg",       ":/icons/group-custom.svg"};
  return Picture(kFiles[static_cast<std::size_t>(n) % kFiles.size()]);
}

QPixmap RowsDragImage(bool several) {
  return several ? Picture(":/icons/drag-rows.svg").pixmap(48, 24)
                 : Picture(":/icons/drag-row.svg").pixmap(48, 16);
}

// The most severe bit decides: level 6 (warning and error) gets the error tint. Information alone
// gives an invalid colour, meaning no tint.
QColor LevelTint(int level) {
  // Translucent: laid over the base colour, light or dark, the text keeps its contrast.
  if (level & 8) return {200, 0, 160, 80};
  if (level & 4) return {230, 30, 30, 70};
  if (level & 2) return {240, 170, 0, 70};
  return {};
}

const QPixmap& MarkIcon() {
  static const QPixmap mark = [] {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(QColor(30, 110, 230));
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return pixmap;
  }();
  return mark;
}

QIcon ProgramIcon() {
  return Picture(":/icons/orxlogbook.svg");
}

void SelectIconTheme() {
  QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  const QString theme = QIcon::themeName();
  // An empty name or "hicolor", the bare base theme of icon lookup, counts as having no theme.
  if (theme.isEmpty() || theme == QLatin1String("hicolor")) {
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  }
}

}  // namespace LevelImages
