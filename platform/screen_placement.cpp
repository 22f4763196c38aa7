#include "screen_placement.h"

#include <QGuiApplication>
#include <QScreen>

QRect OntoScreen(QRect r) {
  for (QScreen *s : QGuiApplication::screens()) {
    const QRect shown = s->availableGeometry().intersected(r);
    if (shown.width() >= 40 && shown.height() >= 20) return r;
  }
  QScreen *primary = QGuiApplication::primaryScreen();
  if (!primary) return r;
  const QRect area = primary->availableGeometry();
  r.setSize(r.size().boundedTo(area.size()));
  r.moveCenter(area.center());
  return r;
}
