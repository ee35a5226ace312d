// The workbench's seven window messages, carried as custom events with the message numbers
// WM_USER + 101 ... 107. Sent messages return a result through the event; posted ones do not.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include "target/run/run_front_end.h"

namespace tarx {

// UM_REFRESH 0x465, UM_UPDATE_STATE 0x468, UM_RUN 0x469 and UM_RUN_END 0x46A are run control's.
inline constexpr int UM_RELOAD = 0x466;
inline constexpr int UM_GOTO_LINE = 0x467;
inline constexpr int UM_CPU_CHANGED = 0x46B;

// UM_REFRESH wParam bits for source views.
inline constexpr int kRefreshBreakpointMarks = 0x01;
inline constexpr int kRefreshScrollToPc = 0x10;

class UserMessage : public QEvent {
 public:
  UserMessage(int message, long long wparam = 0, long long lparam = 0)
      : QEvent(static_cast<QEvent::Type>(message)), wParam(wparam), lParam(lparam) {}
  int message() const { return static_cast<int>(type()); }
  long long wParam;
  long long lParam;
  long long result = 0;
};

inline bool IsUserMessage(const QEvent* event) {
  int t = static_cast<int>(event->type());
  return t >= UM_REFRESH && t <= UM_CPU_CHANGED;
}

// Sends synchronously and returns the receiver's result (0 when it did not handle it).
inline long long SendUserMessage(QObject* receiver, int message, long long wparam = 0,
                                 long long lparam = 0) {
  if (!receiver) return 0;
  UserMessage event(message, wparam, lparam);
  QCoreApplication::sendEvent(receiver, &event);
  return event.result;
}

// Queues the message; the receiver handles it when the event loop comes round.
inline void PostUserMessage(QObject* receiver, int message, long long wparam = 0,
                            long long lparam = 0) {
  if (receiver) QCoreApplication::postEvent(receiver, new UserMessage(message, wparam, lparam));
}

}  // namespace tarx
