/*
 * Picks the lamp's colour and hint from the server's state, testing in order: not running with a
 * port, not running, no network address, serving.
 */
#include "app/widgets/server_lamp.h"

namespace pv {

TServerLamp ServerLampOf(bool running, const QString& lastUrl, int port, int requests) {
  const QColor off(255, 0, 0);
  if (!running && port > 0)
    return {off, QStringLiteral("Сервер не запущен: порт %1 занят другой программой или недоступен. "
                                "Другой порт задаётся настройкой [Server] Port")
                     .arg(port)};
  if (!running) return {off, QStringLiteral("Сервер не запущен")};
  const QColor busy(0, 255, 0);
  if (lastUrl.isEmpty())
    return {requests > 0 ? busy : QColor(255, 165, 0),
            QStringLiteral("Тайлы не раздаются, пока у компьютера нет сетевого адреса "
                           "(сервер слушает только http://127.0.0.1:%1/)")
                .arg(port)};
  return {requests > 0 ? busy : QColor(0, 128, 0), QStringLiteral("Сервер запущен. Порт %1").arg(port)};
}

}  // namespace pv
