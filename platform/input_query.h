#pragma once
// A one-line input box. Under the modal-window test hook (PV_MESSAGES set)
// it is logged as "caption | prompt" and not shown; PV_MESSAGES_ANSWER then
// answers it: "Cancel" cancels, "OK" or nothing keeps the prefilled value,
// any other text is typed in and confirmed.
#include <QString>

class QWidget;

namespace platform {

// True with the value when confirmed; the value is left alone on cancel.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent = nullptr);

}  // namespace platform
