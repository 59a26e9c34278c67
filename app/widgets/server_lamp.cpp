#include "app/widgets/server_lamp.h"

namespace pv {

TServerLamp ServerLampOf(bool running, const QString& lastUrl, int port, int requests) {
  if (!running) return {QColor(255, 0, 0), QStringLiteral("Сервер не запущен")};
  const QColor busy(0, 255, 0);
  if (lastUrl.isEmpty())
    return {requests > 0 ? busy : QColor(255, 165, 0),
            QStringLiteral("Сервер запущен только для этого компьютера: http://127.0.0.1:%1/ "
                           "(сетевого адреса нет)")
                .arg(port)};
  return {requests > 0 ? busy : QColor(0, 128, 0), QStringLiteral("Сервер запущен. Порт %1").arg(port)};
}

}  // namespace pv
